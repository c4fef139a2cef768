#pragma once

class QProcess;

// What every process a test starts shares: it dies with the test process, however that ends,
// and stopping it asks first (SIGTERM), then kills.
class ChildProcess
{
public:
    // Before start(): the child gets `signal` when the test process goes away.
    static void dieWithTest(QProcess& process, int signal);
    static void stop(QProcess& process);
};
