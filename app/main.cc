#include "ratemark.h"

int main(int argc, char** argv) {
    CRatemarkApp app(argc, argv);
    if (!app.InitInstance()) return 1;
    return app.exec();
}
