/*
 * A Cocoa bundle in front of the real one: it needs the real Cocoa library, so a look-up by name
 * in this bundle finds every Cocoa and runtime function through it, except objc_msgSend_fpret,
 * which this library defines as an indirect function that resolves to nothing. Names looked up
 * by name in this bundle alone see that; the process's own links are untouched (the bundle is
 * loaded locally).
 */
typedef void Procedure(void);

static Procedure* resolveToNothing(void)
{
    return 0;
}

void objc_msgSend_fpret(void) __attribute__((ifunc("resolveToNothing")));
