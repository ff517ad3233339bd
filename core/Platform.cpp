/*
 * Answers questions about a Linux host (free memory, network interfaces, remote display), tunes
 * the heap and runs other programs. Several queries split into a thin wrapper that supplies the
 * real path or environment and a function that works on what it is handed. RunProgram and
 * ChildProcess share SpawnChild for the start and DecodeWaitStatus for the end, so both report
 * alike. ChildProcess guards its pid, reaped flag and result with one mutex; a child's status can
 * be collected only once, so IsRunning, Wait and Terminate store it for later calls.
 * KeepFreedMemoryInProcess has to run before HeapPrefault is of use, because it sets the limits
 * under which a freed block stays mapped.
 */
#include "core/Platform.h"

#include "core/NumberFormat.h"
#include "core/TextUtil.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

// Small system text files (/proc, /sys) report no size; read them up to a bound.
constexpr std::size_t kMaxSystemFileBytes = 256 * 1024;

// The bound is tested before each 4096-byte read and is a multiple of 4096, so the text never
// grows past it. A longer file is cut there and still counts as read. When the file cannot be
// opened, `text` keeps its old content.
bool ReadSmallFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.clear();
    char buffer[4096];
    while (text.size() < kMaxSystemFileBytes) {
        in.read(buffer, sizeof buffer);
        // The last, short read sets the stream's fail and end bits although it delivered bytes, so
        // the count decides and not the stream state.
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // Reaching the end of the file is normal here; only a real input error makes the result false.
    return !in.bad();
}

// First line of a /sys attribute file, trimmed; "" when it cannot be read.
std::string ReadAttribute(const std::string& path) {
    std::string text;
    if (!ReadSmallFile(path, text)) return std::string();
    const std::size_t end = text.find('\n');
    return Trim(end == std::string::npos ? text : text.substr(0, end));
}

int ReadDecimalAttribute(const std::string& path, int fallback) {
    const std::string text = ReadAttribute(path);
    int value = 0;
    std::size_t used = 0;
    // The number must fill the whole text: "12ab" gives the fallback, not 12.
    if (!numfmt::ParseInt(text.c_str(), value, &used) || used != text.size()) return fallback;
    return value;
}

// Interface flags are written as "0x1003".
unsigned long ReadHexAttribute(const std::string& path) {
    std::string text = ReadAttribute(path);
    // from_chars in base 16 does not accept a "0x" prefix, so it is cut off first. A bare "0x" is
    // left alone and then fails the full-length check below, which gives 0, the same as an
    // unreadable file.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
    unsigned long value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return 0;
    return value;
}

std::string ErrorText(int error) {
    // The returned pointer may lead into this buffer or to a constant text; building the
    // std::string copies it before the buffer goes out of scope.
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);  // GNU form: returns the text
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Fills `result` with the end of a waited-for child.
void DecodeWaitStatus(int status, ProgramResult& result) {
    // The callers wait without asking for stopped children, so a status is either a normal exit or
    // a death by signal.
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
        result.signal = 0;
    } else if (WIFSIGNALED(status)) {
        result.exited = false;
        result.exitCode = -1;
        result.signal = WTERMSIG(status);
    }
}

const char* kLostStatus = "the program's exit status could not be read";

// Starts argv without a shell; on failure returns false with a message.
bool SpawnChild(const std::vector<std::string>& argv, const std::string& workDir, pid_t& pid,
                std::string& error) {
    // Has to come first: the lines below take argv[0] as the name used in the messages.
    if (argv.empty() || argv[0].empty()) {
        error = "Can't start a program: no program was given";
        return false;
    }
    const std::string& program = argv[0];
    for (const std::string& argument : argv) {
        // The C interface would silently cut such an argument short.
        if (argument.find('\0') != std::string::npos) {
            error = "Can't start " + Quoted(program) + ": an argument holds a NUL character";
            return false;
        }
    }
    if (!workDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(workDir, ec)) {
            error = "Can't start " + Quoted(program) + ": the folder " + Quoted(workDir) +
                    " does not exist";
            return false;
        }
    }
    // Resolve the program here, before the change of folder, so a relative path means
    // the same as it does to the caller and a missing program is told apart from a
    // missing folder.
    std::string path;
    if (program.find('/') != std::string::npos) {
        std::error_code ec;
        // Only puts the current folder in front; the file need not exist. With the current folder
        // /home/a, "tools/run" becomes "/home/a/tools/run". A missing file shows up later as the
        // failure of posix_spawn.
        fs::path absolute = fs::absolute(program, ec);
        path = ec ? program : absolute.string();
    } else {
        path = FindExecutable(program);
        if (path.empty()) {
            error = "Can't start " + Quoted(program) + ": " + ErrorText(ENOENT) + " (searched PATH)";
            return false;
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        error = "Can't start " + Quoted(program) + ": out of memory";
        return false;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        error = "Can't start " + Quoted(program) + ": out of memory";
        return false;
    }
    // The posix_spawn family returns its error number instead of setting errno. The first failure
    // is kept here, the later steps are skipped, and both objects are still destroyed before the
    // message is made.
    int failure = 0;
    // The folder is changed in the child only, so the current folder of this process, which its
    // threads share, stays as it is.
    if (!workDir.empty()) failure = posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The program's open files (the display connection, data files) are not the child's.
    if (failure == 0) failure = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // A worker thread may block signals and the toolkit ignores some; the child starts
    // with the defaults.
    sigset_t noSignals;
    sigset_t defaultSignals;
    sigemptyset(&noSignals);
    sigemptyset(&defaultSignals);
    // An exec resets caught signals by itself but leaves ignored ones ignored, so the signals to
    // be restored have to be listed.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGCHLD,
                    SIGTSTP, SIGTTIN, SIGTTOU}) {
        sigaddset(&defaultSignals, sig);
    }
    if (failure == 0) failure = posix_spawnattr_setsigmask(&attributes, &noSignals);
    if (failure == 0) failure = posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    if (failure == 0) {
        // Without these flags the mask and the default set stored above would have no effect.
        failure = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    if (failure == 0) {
        // The C interface wants a null-terminated array of pointers. They point into the strings
        // of argv, which outlive the call, and the const_cast only satisfies the signature.
        std::vector<char*> pointers;
        pointers.reserve(argv.size() + 1);
        for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
        pointers.push_back(nullptr);
        // The file to run is the resolved path, while the child sees argv[0] as the caller wrote
        // it. posix_spawn does no PATH search of its own, and the child gets this process's
        // environment.
        failure = posix_spawn(&pid, path.c_str(), &actions, &attributes, pointers.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        error = "Can't start " + Quoted(program) + ": " + ErrorText(failure);
        // After a failed spawn the content of pid is not specified; 0 means "no child" throughout
        // ChildProcess.
        pid = 0;
        return false;
    }
    return true;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    // Folders usually carry the execute bit too and would pass access alone, hence the test for a
    // regular file. stat follows links, so a link to a program counts.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsLocalDisplayHost(std::string host) {
    // IPv6 hosts may be written in brackets: "[::1]" becomes "::1" and matches below.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || host == "unix" || host == "localhost" || host == "::1") return true;
    // rfind with position 0 is a "starts with" test; it accepts the whole 127.x.x.x loopback
    // range.
    return host.rfind("127.", 0) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::optional<std::int32_t> HungAppTimeout() { return std::nullopt; }

// ---------------------------------------------------------------------------------------

std::optional<std::uint64_t> ParseMemAvailable(const std::string& meminfoText) {
    static const char kKey[] = "MemAvailable:";
    std::size_t lineStart = 0;
    while (lineStart < meminfoText.size()) {
        std::size_t lineEnd = meminfoText.find('\n', lineStart);
        // A last line without a newline ends at the end of the text; lineStart then passes the
        // size and the loop stops.
        if (lineEnd == std::string::npos) lineEnd = meminfoText.size();
        const std::string line = meminfoText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // sizeof counts the terminating NUL, so the key length is 14 - 1 = 13. The colon is part
        // of the key, which keeps longer names with the same beginning from matching.
        if (line.compare(0, sizeof kKey - 1, kKey) != 0) continue;

        const std::string rest = line.substr(sizeof kKey - 1);
        unsigned long long kilobytes = 0;
        std::size_t used = 0;
        if (!numfmt::ParseUInt64(rest.c_str(), kilobytes, &used)) return std::nullopt;
        if (Trim(rest.substr(used)) != "kB") return std::nullopt;
        // The largest count accepted is 2^54 - 1; with 2^54 kB the multiplication below would wrap
        // round to 0.
        if (kilobytes > UINT64_MAX / 1024) return std::nullopt;
        // 2048 kB comes back as 2097152 bytes.
        return static_cast<std::uint64_t>(kilobytes) * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> AvailableMemoryBytesFrom(const std::string& meminfoPath) {
    std::string text;
    if (!ReadSmallFile(meminfoPath, text)) return std::nullopt;
    return ParseMemAvailable(text);
}

std::optional<std::uint64_t> AvailableMemoryBytes() { return AvailableMemoryBytesFrom("/proc/meminfo"); }

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2u << 20;
    // A block of 4 MB holds at least one aligned 2 MB page wherever it starts; a smaller one may
    // hold none.
    if (!data || bytes < 2 * kHugePage) return;
    // madvise takes whole pages; the huge pages themselves cover the 2 MB-aligned inside.
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, so memory next to the block is not advised. With
    // 4096-byte pages a block at 0x1010 is advised from 0x2000 on.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

namespace {

// Blocks from this size on are mapped apart from the heap and go back to the system when freed.
constexpr std::size_t kHeapBlockLimit = 256u << 20;
// A heap prefault's share of work: one huge page.
constexpr std::size_t kPrefaultChunk = 2u << 20;

}  // namespace

void KeepFreedMemoryInProcess() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlockLimit));
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The heap grown once by a block just below the mapping threshold, advised and freed:
    // it stays as the heap's free top, and the blocks cut from it later take their first
    // write in huge pages.
    constexpr std::size_t kAdvisedHeap = kHeapBlockLimit - (2u << 20);
    // Nothing writes to the block here, so it takes up address space rather than memory until
    // later blocks are cut from it.
    if (void* block = std::malloc(kAdvisedHeap)) {
        AdviseHugePages(block, kAdvisedHeap);
        std::free(block);
    }
#endif
#endif
}

void HeapPrefault::Start(std::size_t bytes) {
    // A block mapped apart would be handed back to the system by Finish, faults and all.
    if (block_ || bytes == 0 || bytes >= kHeapBlockLimit) return;
    block_ = static_cast<char*>(std::malloc(bytes));
    if (!block_) return;
    // The size and the chunk counter must be set before the thread is created: the worker reads
    // them without a lock, and creating the thread is what makes them visible to it.
    bytes_ = bytes;
    nextChunk_ = 0;
    AdviseHugePages(block_, bytes);
    try {
        worker_ = std::thread([this] { FaultChunksLeft(); });
    } catch (const std::system_error&) {
        // Without a worker the block is given up at once, and the null pointer turns the later
        // Finish into a no-op.
        std::free(block_);
        block_ = nullptr;
    }
}

HeapPrefault::~HeapPrefault() {
    // Moves the counter past the last chunk, so the worker ends after the chunk it is on. For 5 MB
    // this stores 2 + 1 = 3, and 3 * 2 MB is no longer below 5 MB. After Finish the thread is
    // joined and block_ is null, so the remaining steps do nothing.
    nextChunk_ = bytes_ / kPrefaultChunk + 1;
    if (worker_.joinable()) worker_.join();
    std::free(block_);
}

void HeapPrefault::FaultChunksLeft() {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // volatile keeps the compiler from dropping writes to memory that is freed without being read.
    volatile char* const data = block_;
    // The worker and Finish run this loop at the same time; fetch_add hands each chunk number to
    // one of them only. A 5 MB block has chunks 0, 1 and 2, the last cut to 1 MB by the min below.
    for (std::size_t chunk; (chunk = nextChunk_.fetch_add(1)) * kPrefaultChunk < bytes_;) {
        const std::size_t end = std::min(bytes_, (chunk + 1) * kPrefaultChunk);
        // One byte written is enough to fault a page in, so the loop steps by whole pages.
        for (std::size_t at = chunk * kPrefaultChunk; at < end; at += page) data[at] = 0;
    }
}

void HeapPrefault::Finish() {
    if (!block_) return;
    FaultChunksLeft();
    // The counter may have run out while the worker is still writing its last chunk, so the block
    // must not be freed before the join.
    if (worker_.joinable()) worker_.join();
    std::free(block_);
    block_ = nullptr;
}

// ---------------------------------------------------------------------------------------

bool IsRemoteSessionFor(const char* sshConnection, const char* display) {
    // A non-empty SSH_CONNECTION decides alone, even when DISPLAY names a local screen.
    if (sshConnection && *sshConnection) return true;
    if (!display || !*display) return false;

    std::string text = display;
    if (text[0] == '/') return false;  // a local socket path ("/tmp/launch-x/org.x:0")
    // The last colon separates host and screen, since an IPv6 host holds colons itself: "[::1]:0"
    // gives the host "[::1]".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;  // not an X display name; nothing to judge
    std::string host = text.substr(0, colon);
    while (!host.empty() && host.back() == ':') host.pop_back();  // "host::0"
    // "protocol/host:0"
    const std::size_t slash = host.find('/');
    // "tcp/far:0" goes on as "far", while the protocol "unix" is local whatever host follows it.
    if (slash != std::string::npos) {
        if (host.compare(0, slash, "unix") == 0) return false;
        host = host.substr(slash + 1);
    }
    // ":0" leaves an empty host and is local; "far:10.0" leaves "far" and is remote.
    return !IsLocalDisplayHost(host);
}

bool IsRemoteSession() { return IsRemoteSessionFor(std::getenv("SSH_CONNECTION"), std::getenv("DISPLAY")); }

// ---------------------------------------------------------------------------------------

std::vector<InterfaceAddress> ListInterfaceAddresses() {
    std::vector<InterfaceAddress> list;
    struct ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return list;
    for (struct ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        // getifaddrs lists an interface without an address with a null ifa_addr.
        if (!entry->ifa_addr || !entry->ifa_name) continue;
        const int family = entry->ifa_addr->sa_family;
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (family == AF_INET) {
            // inet_ntop wants the bare address inside the socket structure, which sits at a
            // different place for each family.
            raw = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        } else if (family == AF_INET6) {
            raw = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
        } else {
            // Other families, such as the link-layer entries Linux adds for each interface, are
            // not IP addresses.
            continue;
        }
        if (!inet_ntop(family, raw, text, sizeof text)) continue;
        InterfaceAddress address;
        address.interfaceName = entry->ifa_name;
        address.family = family;
        address.address = text;
        address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(std::move(address));
    }
    // Names and addresses were copied into strings above, so the list can go. An interface with
    // several addresses has given several entries.
    freeifaddrs(all);
    return list;
}

std::vector<std::string> ListIPv4Addresses() {
    std::vector<std::string> list;
    for (const InterfaceAddress& address : ListInterfaceAddresses()) {
        if (address.family == AF_INET) list.push_back(address.address);
    }
    return list;
}

// No word leads to Unreachable or Connected. An empty word, as left by an unreadable file, gives
// Undefined.
OperStatus OperStatusFromOperState(const std::string& operState) {
    if (operState == "up") return OperStatus::Operational;
    if (operState == "dormant") return OperStatus::Connecting;
    if (operState == "down" || operState == "lowerlayerdown") return OperStatus::Disconnected;
    if (operState == "notpresent" || operState == "testing") return OperStatus::NonOperational;
    return OperStatus::Undefined;  // "unknown" and anything newer
}

const char* OperStatusWord(OperStatus status) {
    switch (status) {
        case OperStatus::NonOperational: return "Non Operational";
        case OperStatus::Unreachable: return "Unreachable";
        case OperStatus::Disconnected: return "Disconnected";
        case OperStatus::Connecting: return "Connecting";
        case OperStatus::Connected: return "Connected";
        case OperStatus::Operational: return "Operational";
        // There is no default branch, so compilers can warn about an enumerator without a case; a
        // value outside the enumeration also ends at the return below.
        case OperStatus::Undefined: break;
    }
    return "Undefined";
}

std::string FormatHardwareAddress(const std::string& sysAddress) {
    const std::string text = Trim(sysAddress);
    if (text.empty()) return std::string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string formatted;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - start;
        // Rejects empty groups, so "aa::bb" and a trailing colon both give "". The number of
        // groups is not checked, because link types differ in address length.
        if (length < 1 || length > 2) return std::string();
        unsigned value = 0;
        const auto parsed = std::from_chars(text.data() + start, text.data() + end, value, 16);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + end) return std::string();
        if (!formatted.empty()) formatted += '-';
        // A group of one digit is padded: "a" is 10, written as "0A". Two hex digits give at most
        // 0xFF, so two output digits are enough.
        formatted += kHex[(value >> 4) & 0xF];
        formatted += kHex[value & 0xF];
        if (end == text.size()) break;
        start = end + 1;
    }
    return formatted;
}

std::vector<NetworkAdapter> ListNetworkAdaptersFrom(const std::string& sysClassNetRoot,
                                                    const std::vector<InterfaceAddress>& addresses) {
    constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK

    std::vector<std::string> names;
    bool haveSysTree = false;
    {
        std::error_code ec;
        fs::directory_iterator it(sysClassNetRoot, ec);
        if (!ec) {
            haveSysTree = true;
            for (; it != fs::directory_iterator(); it.increment(ec)) {
                // A failed step ends the listing, and the names found so far are kept.
                if (ec) break;
                const std::string name = it->path().filename().string();
                std::error_code dirEc;
                // The entries of /sys/class/net are links to device folders, which is_directory
                // follows; plain files there, such as the bonding driver's, are left out.
                if (name.empty() || name[0] == '.' || !fs::is_directory(it->path(), dirEc)) continue;
                names.push_back(name);
            }
        }
    }
    if (!haveSysTree) {
        for (const InterfaceAddress& address : addresses) {
            // Alias labels ("eth0:1") belong to their interface.
            const std::string name = address.interfaceName.substr(0, address.interfaceName.find(':'));
            // An interface comes up once per address, so its name is taken only the first time.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    // A folder is listed in no particular order; sorting by name gives a fixed order that the
    // stable sort at the end keeps among equal indexes.
    std::sort(names.begin(), names.end());

    std::vector<NetworkAdapter> adapters;
    for (const std::string& name : names) {
        NetworkAdapter adapter;
        adapter.name = name;
        bool loopback = false;
        if (haveSysTree) {
            const std::string folder = sysClassNetRoot + "/" + name + "/";
            adapter.type = ReadDecimalAttribute(folder + "type", 0);
            adapter.index = ReadDecimalAttribute(folder + "ifindex", 0);
            adapter.operState = ReadAttribute(folder + "operstate");
            adapter.hardwareAddress = FormatHardwareAddress(ReadAttribute(folder + "address"));
            std::error_code ec;
            adapter.wireless = fs::exists(folder + "wireless", ec) || fs::exists(folder + "phy80211", ec);
            loopback = adapter.type == kLoopbackType || (ReadHexAttribute(folder + "flags") & IFF_LOOPBACK);
        }
        adapter.status = OperStatusFromOperState(adapter.operState);

        // IPv6 addresses are held back and appended after the loop, which puts IPv4 first without
        // disturbing the order within either family.
        std::vector<std::string> ipv6;
        for (const InterfaceAddress& address : addresses) {
            const std::string& label = address.interfaceName;
            // For "eth0" the label "eth0:1" is an alias and counts, but "eth01" does not, as no
            // colon follows the name. The length test comes first so that the index below stays
            // inside the label.
            const bool ours = label == name || (label.size() > name.size() &&
                                                label.compare(0, name.size(), name) == 0 &&
                                                label[name.size()] == ':');
            if (!ours) continue;
            if (address.loopback) loopback = true;
            if (address.family == AF_INET) adapter.ipAddresses.push_back(address.address);
            else ipv6.push_back(address.address);
        }
        // Can be decided only after the addresses are seen: without the /sys folder their flag is
        // the only sign of loopback.
        if (loopback) continue;
        adapter.ipAddresses.insert(adapter.ipAddresses.end(), ipv6.begin(), ipv6.end());
        adapters.push_back(std::move(adapter));
    }
    // The system's table order: by interface index, unknown indexes last.
    std::stable_sort(adapters.begin(), adapters.end(), [](const NetworkAdapter& a, const NetworkAdapter& b) {
        // Index 0 stands for unknown, so when just one of the two is 0 the other goes first: 3, 0,
        // 2 becomes 2, 3, 0.
        if ((a.index == 0) != (b.index == 0)) return b.index == 0;
        return a.index < b.index;
    });
    return adapters;
}

std::vector<NetworkAdapter> ListNetworkAdapters() {
    return ListNetworkAdaptersFrom("/sys/class/net", ListInterfaceAddresses());
}

// ---------------------------------------------------------------------------------------

int ProgramResult::ReturnValue() const {
    if (!started) return -1;
    if (exited) return exitCode;
    // Signal 9 gives 137, as a shell would report it. The -1 below is left for a program that
    // started but whose status was lost.
    if (signal != 0) return 128 + signal;
    return -1;
}

std::string FindExecutable(const std::string& program) {
    if (program.empty()) return std::string();
    if (program.find('/') != std::string::npos) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(program, ec);
        const std::string path = ec ? program : absolute.string();
        return IsExecutableFile(path) ? path : std::string();
    }
    std::string searchPath;
    if (const char* env = std::getenv("PATH")) {
        searchPath = env;
    } else {
        searchPath = "/usr/local/bin:/usr/bin:/bin";
    }
    std::size_t start = 0;
    // The comparison includes the end of the text so that a trailing empty entry is seen: for
    // "/bin:" the second round starts at 5, the size, and searches the current folder.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        if (folder.empty()) folder = ".";  // an empty PATH entry is the current folder
        std::string candidate = folder + "/" + program;
        if (IsExecutableFile(candidate)) {
            std::error_code ec;
            // A PATH entry may be relative. The child may change its folder before the program is
            // run, so the path has to be absolute by then.
            const fs::path absolute = fs::absolute(candidate, ec);
            return ec ? candidate : absolute.string();
        }
        start = end + 1;
    }
    return std::string();
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir) {
    ProgramResult result;
    pid_t pid = 0;
    if (!SpawnChild(argv, workDir, pid, result.error)) return result;
    result.started = true;
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid) {
        DecodeWaitStatus(status, result);
    } else {
        result.error = kLostStatus;
    }
    return result;
}

// ---------------------------------------------------------------------------------------

ChildProcess::~ChildProcess() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ == 0 || reaped_) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != 0) return;  // ended (reaped now) or not ours any more
    const pid_t pid = pid_;
    try {
        // The thread gets a copy of the pid because the object is gone by the time the program
        // ends. Its wait removes the ended child from the process table.
        std::thread([pid] {
            int ignored = 0;
            while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the ended program stays a zombie until the program exits.
    }
}

// The caller holds mutex_ and has just got this status from waitpid for pid_. pid_ is kept, so Pid
// still reports the ended program.
void ChildProcess::ReapLocked(int status) {
    reaped_ = true;
    DecodeWaitStatus(status, result_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& workDir) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ != 0 && !reaped_) {
        int status = 0;
        const pid_t waited = waitpid(pid_, &status, WNOHANG);
        if (waited == 0) {
            // Only the error text changes; the rest of the result still describes the running
            // program.
            result_.error = "Can't start " + Quoted(argv.empty() ? std::string() : argv[0]) +
                            ": the previous program still runs";
            return false;
        }
        if (waited == pid_) ReapLocked(status);
    }
    // Cleared before the spawn, since SpawnChild writes its message straight into the new result.
    result_ = ProgramResult();
    reaped_ = false;
    pid_t pid = 0;
    if (!SpawnChild(argv, workDir, pid, result_.error)) {
        pid_ = 0;
        return false;
    }
    pid_ = pid;
    result_.started = true;
    return true;
}

bool ChildProcess::IsRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ == 0 || reaped_) return false;
    int status = 0;
    // 0 means still running, the pid means it has ended and is reaped by this call, and -1 is an
    // error that errno explains.
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == 0) return true;
    if (waited == pid_) {
        ReapLocked(status);
    } else if (errno != EINTR) {
        reaped_ = true;  // reaped elsewhere (SIGCHLD ignored): its status is gone
        result_.error = kLostStatus;
    } else {
        // An interrupted call tells nothing about the child, so it counts as running and the next
        // poll decides.
        return true;
    }
    return false;
}

ProgramResult ChildProcess::Wait() {
    pid_t pid = 0;
    {
        // The lock is held only to copy the pid. Keeping it during the wait would block IsRunning
        // and Terminate until the program ended.
        std::lock_guard<std::mutex> lock(mutex_);
        if (pid_ == 0 || reaped_) return result_;
        pid = pid_;
    }
    // Wait for the end without reaping, so a thread polling meanwhile still finds the
    // child and no other process can take its id while it is signalled.
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have collected the end meanwhile, or even started a new program; the
    // stored result is then returned as it stands.
    if (pid_ == pid && !reaped_) {
        int status = 0;
        const pid_t waited = waitpid(pid_, &status, WNOHANG);
        if (waited == pid_) {
            ReapLocked(status);
        } else {
            reaped_ = true;
            result_.error = kLostStatus;
        }
    }
    return result_;
}

bool ChildProcess::Terminate(bool force) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ == 0 || reaped_) return false;
    int status = 0;
    // Collects a program that has already ended, so false is returned and no signal is sent. After
    // a signal the method does not wait; the end is picked up by a later IsRunning, Wait or
    // Result.
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == pid_) {
        ReapLocked(status);
        return false;
    }
    // Still unreaped, so the id cannot belong to another process yet.
    return kill(pid_, force ? SIGKILL : SIGTERM) == 0;
}

pid_t ChildProcess::Pid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pid_;
}

ProgramResult ChildProcess::Result() {
    // Must run before the lock is taken: IsRunning locks the same mutex, which is not recursive.
    IsRunning();  // collects the end of a program that has ended meanwhile
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

}  // namespace platform
