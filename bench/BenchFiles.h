#pragma once
// Snapshot files the load benchmarks write once and read many times, and the reference
// programs they run next to the loads (from an argument vector, never through a shell).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Random15.h"

extern char** environ;

namespace benchfiles {

// A simple binary snapshot of the default grammar: head time and count, then records of
// x y z vx vy vz radius id type value1 (40 bytes). `seed` varies the values and is the time.
inline std::string BinarySnapshotBytes(std::int64_t particles, unsigned seed) {
    std::string bytes(static_cast<std::size_t>(8 + particles * 40), '\0');
    char* p = bytes.data();
    const float time = static_cast<float>(seed);
    const std::int32_t count = static_cast<std::int32_t>(particles);
    std::memcpy(p, &time, 4);
    std::memcpy(p + 4, &count, 4);
    p += 8;
    unsigned state = seed * 7919u + 1u;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 9) % 100000) * 0.01f;
    };
    for (std::int64_t i = 0; i < particles; ++i) {
        const float values[7] = {next(), next(), next(), next(), next(), next(), next()};
        const std::int32_t id = static_cast<std::int32_t>(i);
        const std::int32_t type = static_cast<std::int32_t>(i & 3);
        std::memcpy(p, values, 28);
        std::memcpy(p + 28, &id, 4);
        std::memcpy(p + 32, &type, 4);
        std::memcpy(p + 36, &values[0], 4);
        p += 40;
    }
    return bytes;
}

// The same grammar as text: "<seed>.5", the count, then one line per particle.
inline std::string AsciiSnapshotText(std::int64_t particles, unsigned seed) {
    Random15 random(seed);
    std::string text = std::to_string(seed) + ".5\n" + std::to_string(particles) + "\n";
    char buffer[64];
    for (std::int64_t p = 0; p < particles; ++p) {
        for (int v = 0; v < 7; ++v) {
            const float value = static_cast<float>((random.Next() - 16384) * (random.Next() + 1)) / 4096.0f;
            text.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
            text.push_back(' ');
        }
        text += std::to_string(p) + " " + std::to_string(random.Next() % 4) + " " +
                std::to_string(random.Next() / 1000.0) + "\n";
    }
    return text;
}

inline bool WritePlainFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// gzip at the fastest level, one member.
inline bool WriteGzFile(const std::string& path, const std::string& bytes) {
    gzFile gz = gzopen(path.c_str(), "wb1");
    if (!gz) return false;
    bool ok = true;
    for (std::size_t at = 0; at < bytes.size() && ok; at += 1u << 26) {
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(1u << 26, bytes.size() - at));
        ok = gzwrite(gz, bytes.data() + at, n) == static_cast<int>(n);
    }
    return gzclose(gz) == Z_OK && ok;
}

// A new folder under $TMPDIR (or /tmp) named `prefix` and a unique tail; empty when none
// could be made.
inline std::string MakeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    return mkdtemp(dir.data()) ? dir : std::string();
}

// Runs a program with its output sent to /dev/null; false when it could not be started
// or failed.
inline bool RunToNull(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace benchfiles
