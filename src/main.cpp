#include "cli/run.hpp"
#include "platform/command_line.hpp"
#include "platform/console.hpp"

int main(int argc, char** argv) {
    platform::prepare_console();
    return cli::run(platform::utf8_arguments(argc, argv));
}
