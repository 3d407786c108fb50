#include <cstdio>
#include <exception>
#include <new>

#include "ratemark.h"

int main(int argc, char** argv) {
    CRatemarkApp app(argc, argv);
    // A Compute catches what its run throws; anything else that reaches this far ends the
    // program with a line on standard error and status 1, not with an abort.
    try {
        if (!app.InitInstance()) return 1;
        return app.exec();
    } catch (const std::bad_alloc&) {
        std::fputs("ratemark: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ratemark: %s\n", error.what());
    }
    return 1;
}
