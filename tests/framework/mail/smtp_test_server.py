#!/usr/bin/python3
"""A small SMTP server for the mail tests, on 127.0.0.1 and a free port.

It prints "PORT <n>" on standard output once it listens and runs until it is terminated.
Every accepted message and every closed connection is appended to the --log file as one JSON
line:
  {"event": "mail", "mail_from": ..., "rcpt_tos": [...], "data": <base64 of the message as
   received, dot-stuffing undone>, "subject": <decoded by Python's email package>,
   "header_names": [...], "body": <decoded text/plain body>, "tls": bool,
   "auth": [mechanism, login] or null, "commands": [...]}
  {"event": "connection", "commands": [...], "tls": bool}
"commands" are the verbs the client sent on that connection, in order.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import signal
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult

VERBS = ["EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET", "NOOP", "QUIT"]


def parse_arguments():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--log", required=True, help="file that receives one JSON line per event")
    p.add_argument("--auth", metavar="USER:PASSWORD", help="require this account")
    p.add_argument("--auth-mechanisms", default="LOGIN,PLAIN", help="mechanisms to offer")
    p.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"), help="offer STARTTLS")
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), help="TLS from the first byte")
    p.add_argument("--refuse", metavar="STAGE[:ADDRESS]",
                   help="refuse at mail, rcpt or data; rcpt may name the one address refused")
    p.add_argument("--refuse-reply", default="550 5.7.1 Refused by the test server")
    p.add_argument("--hangup-on", metavar="VERB", help="close the connection when VERB arrives")
    p.add_argument("--no-ehlo", action="store_true", help="answer EHLO with 502")
    p.add_argument("--silent", action="store_true", help="accept connections, never answer")
    p.add_argument("--stop-on-stdin-eof", action="store_true",
                   help="stop when standard input closes (the test that started it is gone)")
    return p.parse_args()


def log_event(options, record):
    with open(options.log, "a", encoding="utf-8") as f:
        f.write(json.dumps(record) + "\n")
        f.flush()


def tls_context(cert_and_key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(*cert_and_key)
    return context


class Handler:
    def __init__(self, options):
        self.options = options
        stage, _, address = (options.refuse or "").partition(":")
        self.refuse_stage = stage.lower()
        self.refuse_address = address

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.refuse_stage == "mail":
            return self.options.refuse_reply
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_stage == "rcpt" and self.refuse_address in ("", address):
            return self.options.refuse_reply
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_stage == "data":
            return self.options.refuse_reply
        parsed = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        log_event(self.options, {
            "event": "mail",
            "subject": str(parsed["subject"]) if parsed["subject"] is not None else None,
            "header_names": list(parsed.keys()),
            "body": parsed.get_content() if parsed.get_content_type() == "text/plain" else None,
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "data": base64.b64encode(envelope.original_content).decode("ascii"),
            "tls": server.uses_tls(),
            "auth": server.auth_used,
            "commands": list(server.commands),
        })
        return "250 OK: queued"


def make_server_class(options):
    class TestSMTP(SMTP):
        def __init__(self, *args, **kwargs):
            self.commands = []
            self.auth_used = None
            super().__init__(*args, **kwargs)

        def uses_tls(self):
            return self.transport is not None and \
                self.transport.get_extra_info("ssl_object") is not None

        def connection_lost(self, error):
            log_event(options, {"event": "connection", "commands": self.commands,
                                "tls": self._tls_protocol is not None or bool(options.tls)})
            super().connection_lost(error)

    def wrap(verb):
        original = getattr(SMTP, "smtp_" + verb)

        async def command(self, arg):
            self.commands.append(verb)
            if options.hangup_on == verb:
                self.transport.close()
                return
            if options.no_ehlo and verb == "EHLO":
                await self.push("502 5.5.1 EHLO not supported")
                return
            await original(self, arg)

        for name in ("__smtp_syntax__", "__smtp_syntax_extended__", "__smtp_syntax_when__"):
            if hasattr(original, name):
                setattr(command, name, getattr(original, name))
        return command

    for verb in VERBS:
        setattr(TestSMTP, "smtp_" + verb, wrap(verb))
    return TestSMTP


def authenticator(options):
    user, _, password = options.auth.partition(":")

    def check(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        if ok:
            server.auth_used = [mechanism, user]
        return AuthResult(success=ok, handled=False)
    return check


def smtp_factory(options):
    server_class = make_server_class(options)
    offered = {m.strip().upper() for m in options.auth_mechanisms.split(",") if m.strip()}
    kwargs = {
        "hostname": "test.brenvik.invalid",
        "auth_require_tls": False,
        "tls_context": tls_context(options.starttls) if options.starttls else None,
    }
    if options.auth:
        kwargs.update(auth_required=True, authenticator=authenticator(options),
                      auth_exclude_mechanism=[m for m in ("PLAIN", "LOGIN") if m not in offered])
    handler = Handler(options)
    return lambda: server_class(handler, **kwargs)


async def silent_client(reader, writer):
    await reader.read()  # until the client goes away
    writer.close()


async def serve(options):
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    def request_stop():
        if not stop.done():
            stop.set_result(None)
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, request_stop)
    if options.stop_on_stdin_eof:
        loop.add_reader(sys.stdin.fileno(),
                        lambda: os.read(sys.stdin.fileno(), 4096) or request_stop())
    if options.silent:
        server = await asyncio.start_server(silent_client, "127.0.0.1", 0)
    else:
        ssl_context = tls_context(options.tls) if options.tls else None
        server = await loop.create_server(smtp_factory(options), "127.0.0.1", 0, ssl=ssl_context)
    port = server.sockets[0].getsockname()[1]
    print(f"PORT {port}", flush=True)
    await stop
    server.close()


def main():
    options = parse_arguments()
    # Clients that hang up or refuse the certificate are what the tests are about: keep quiet.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    open(options.log, "a").close()
    asyncio.run(serve(options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
