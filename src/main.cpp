#include <cstdio>
#include <cstring>

#include "config/version.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Orvanta %.*s\n", static_cast<int>(APP_VERSION.size()), APP_VERSION.data());
            return 0;
        }
    }
    std::fprintf(stderr, "Usage: orvanta [--batch | --merge-tabs | --merge-append] [options] FILE.csv...\n");
    return 2;
}
