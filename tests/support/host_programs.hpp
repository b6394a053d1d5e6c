// Starting programs of the Linux host from a test: the independent workbook readers (python3 with
// openpyxl, Gnumeric's ssconvert). On Linux a plain process start through the platform layer;
// in the Windows build under Wine the request goes to tests/windows/host_bridge.py, which
// scripts/wine-run starts beside every test executable, because a Windows program cannot wait for
// a Linux one there. Header-only test helper; thread-safe (no shared state).
#pragma once

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/process.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>
#endif

namespace test_support {

struct HostOutcome {
    bool started = false;
    int exit_code = -1;
    std::string output;  // standard output
    std::string error;   // why the program could not be started
};

// Runs program (a host path or name) with arguments and captures its standard output. The
// arguments whose indices are in path_arguments are paths of this system that the host must see
// as its own; with translate_quoted_paths, so are the single-quoted absolute paths inside any
// argument (a shell command line).
inline HostOutcome run_host_program(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::set<std::size_t>& path_arguments = {},
                                    std::chrono::seconds timeout = std::chrono::seconds(300),
                                    bool translate_quoted_paths = false) {
#ifndef _WIN32
    (void)path_arguments;
    (void)translate_quoted_paths;
    platform::ProcessOptions options;
    options.capture_output = true;
    options.timeout = timeout;
    const auto result = platform::run_process(program, arguments, options);
    return {result.started && !result.timed_out, result.exit_code, result.output,
            result.timed_out ? program + ": timed out" : result.error};
#else
    HostOutcome outcome;
    const char* bridge = std::getenv("ORVANTA_HOST_BRIDGE");
    if (bridge == nullptr) {
        outcome.error = "no host bridge (run the tests through scripts/wine-run)";
        return outcome;
    }
    std::istringstream address(bridge);
    std::string port;
    std::string token;
    address >> port >> token;

    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo("127.0.0.1", port.c_str(), &hints, &found) != 0) {
        outcome.error = "host bridge: bad address " + std::string(bridge);
        return outcome;
    }
    SOCKET connection = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const bool connected = connection != INVALID_SOCKET &&
                           connect(connection, found->ai_addr, int(found->ai_addrlen)) == 0;
    freeaddrinfo(found);
    if (!connected) {
        if (connection != INVALID_SOCKET) {
            closesocket(connection);
        }
        outcome.error = "host bridge: cannot connect";
        return outcome;
    }
    nlohmann::json request = {{"token", token},
                              {"program", program},
                              {"arguments", arguments},
                              {"path_arguments", path_arguments},
                              {"translate_quoted_paths", translate_quoted_paths},
                              {"timeout", timeout.count()}};
    const std::string line = request.dump() + "\n";
    send(connection, line.data(), int(line.size()), 0);
    std::string reply;
    char buffer[65536];
    for (int got; (got = recv(connection, buffer, sizeof buffer, 0)) > 0;) {
        reply.append(buffer, std::size_t(got));
    }
    closesocket(connection);
    try {
        const auto answer = nlohmann::json::parse(reply);
        outcome.started = answer.at("started").get<bool>();
        outcome.exit_code = answer.at("exit_code").get<int>();
        outcome.output = answer.at("output").get<std::string>();
        outcome.error = answer.at("error").get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        outcome.error = std::string("host bridge: bad reply: ") + e.what();
    }
    return outcome;
#endif
}

}  // namespace test_support
