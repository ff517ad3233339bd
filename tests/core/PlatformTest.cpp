/*
 * Exercises the Linux platform layer: memory figures and heap behaviour, remote sessions, the
 * network adapter list and the starting of outside programs. Code that reads the system is largely
 * tested through variants that take a text, a path or an address list, so fixtures and a temporary
 * tree can replace /proc and /sys. The heap tests work on the real process, and each calls
 * KeepFreedMemoryInProcess before it allocates. The launch tests start real programs and compare
 * the ProgramResult, and often a file the child wrote, with what was asked for.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Platform.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------------------------------
// System settings and memory

TEST(PlatformSettings, HungAppTimeoutIsNotAvailable) {
    EXPECT_FALSE(platform::HungAppTimeout().has_value());
    EXPECT_EQ(platform::HungAppTimeout().value_or(-1), -1);
}

TEST(PlatformMemory, ReadsMemAvailableFromFixture) {
    auto bytes = platform::AvailableMemoryBytesFrom(tv3test::FixturePath("platform/meminfo"));
    ASSERT_TRUE(bytes.has_value());
    // 1572864 kB times 1024 is 1610612736 bytes, and dividing by 1048576 gives 1536.
    EXPECT_EQ(*bytes, 1572864ull * 1024);
    EXPECT_EQ(*bytes / 1048576, 1536u);  // the About box's "1536 MB" for 1.5 GiB
}

TEST(PlatformMemory, MissingValueOrFileIsUnknown) {
    // Unknown is an empty optional and not 0, because 0 kB is a valid reading.
    EXPECT_FALSE(platform::AvailableMemoryBytesFrom(tv3test::FixturePath("platform/meminfo-old-kernel")));
    EXPECT_FALSE(platform::AvailableMemoryBytesFrom(tv3test::FixturePath("platform/no-such-file")));
}

TEST(PlatformMemory, ParsesOnlyWellFormedLines) {
    struct Case {
        const char* text;
        bool valid;
        unsigned long long bytes;
    };
    // The key must start its line and the unit must be kB. 18014398509481984 is 2^54, so times
    // 1024 it is 2^64, one more than 64 bits can hold; the longer number fails sooner, as it does
    // not fit even before the multiplication.
    const Case cases[] = {
        {"MemAvailable:   2048 kB\n", true, 2048ull * 1024},
        {"MemTotal: 1 kB\nMemAvailable:\t42 kB\r\n", true, 42ull * 1024},
        {"MemAvailable: 0 kB", true, 0},
        {"MemAvailable: 3 kB \v\f\r", true, 3ull * 1024},
        {"XMemAvailable: 5 kB\n", false, 0},
        {"MemAvailable: 5\n", false, 0},             // no unit
        {"MemAvailable: 5 MB\n", false, 0},          // unknown unit
        {"MemAvailable: -5 kB\n", false, 0},
        {"MemAvailable: kB\n", false, 0},
        {"MemAvailable: 99999999999999999999 kB\n", false, 0},  // beyond 64 bits
        {"MemAvailable: 18014398509481984 kB\n", false, 0},     // fits, but not as bytes
        {"MemAvail", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        auto parsed = platform::ParseMemAvailable(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        // The value is compared only when there is one; reading an empty optional would be
        // undefined.
        if (parsed && c.valid) EXPECT_EQ(*parsed, c.bytes) << c.text;
    }
}

TEST(PlatformMemory, ThisMachineReportsSomeMemory) {
    auto bytes = platform::AvailableMemoryBytes();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0u);
}

// A frame-sized block comes from the heap, not from a mapping of its own, and once freed it
// stays in the process for the next frame.
TEST(PlatformMemory, FreedFrameBlocksStayForReuse) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    // The test relies on glibc's malloc and its mallinfo2 counters, which do not describe a
    // sanitizer's replacement heap.
    GTEST_SKIP() << "the sanitizer's allocator keeps its own rules";
#else
    platform::KeepFreedMemoryInProcess();
    constexpr std::size_t kBlock = 64u << 20;
    // hblkhd is the number of bytes in blocks that malloc mapped one by one; growth of the
    // ordinary heap does not show in it.
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    auto* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    // One write in each 4096 bytes is enough to bring the whole block into memory.
    for (std::size_t i = 0; i < kBlock; i += 4096) block[i] = 1;
    EXPECT_LT(mallinfo2().hblkhd, mappedBefore + kBlock) << "the block got a mapping of its own";
    std::free(block);
    // fordblks counts free bytes the heap still holds. Had free given the block back to the
    // system, its 64 MB would be missing here.
    EXPECT_GE(mallinfo2().fordblks, kBlock) << "the freed block went back to the system";
#endif
}

// The mapping flags ("VmFlags:" of /proc/self/smaps) of the mapping that holds `address`.
std::string MappingFlagsAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // smaps prints a header with the address range and then the fields of that mapping, so the
    // flag remembers whether the latest header covered the address.
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        // A hex digit at the start is not enough, since field names such as "AnonHugePages:" begin
        // with one too. For that line the stream reads A, takes the n as the dash and fails on the
        // rest, so it is not taken for a header.
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && range >> std::hex >> begin >> dash >> end &&
            dash == '-') {
            // The end address is exclusive: it already belongs to whatever follows.
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    // Reached when no listed mapping holds the address or its flags line is absent; the caller's
    // search for a flag then fails.
    return std::string();
}

// Blocks cut from the heap after the start-up call take their first write in huge pages
// (the mapping is advised "hg"), so fresh frame buffers fault once per 2 MB.
TEST(PlatformMemory, FreshHeapBlocksAreAdvisedHugePages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own rules";
#else
    // Without kernel support the advice has no effect to look for.
    if (!fs::exists("/sys/kernel/mm/transparent_hugepage")) GTEST_SKIP() << "no huge pages on this system";
    platform::KeepFreedMemoryInProcess();
    constexpr std::size_t kBlock = 64u << 20;
    auto* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    // The middle of the block is looked up, away from its ends, where a neighbouring mapping could
    // be found instead.
    const std::string flags = MappingFlagsAt(block + kBlock / 2);
    // The flags are two-letter words set apart by blanks, so the leading blank makes the match
    // start at a word.
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    std::free(block);
#endif
}

// The share of the pages of [data, data + bytes) that are in memory, 0..1.
double ResidentShare(void* data, std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Only whole pages inside the block count, so the start is rounded up and the end down. With
    // 4096-byte pages, 4100 to 20500 becomes 8192 to 20480, three pages. mincore also demands an
    // aligned start.
    const std::uintptr_t begin = (at + page - 1) / page * page, end = (at + bytes) / page * page;
    std::vector<unsigned char> resident((end - begin) / page);
    if (end <= begin || ::mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return -1;
    // Only the lowest bit of each mincore byte tells whether the page is resident; the other bits
    // are reserved.
    return static_cast<double>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; })) /
           static_cast<double>(resident.size());
}

// Under the program's heap rules a block cut from the heap is fresh (not yet in memory);
// after a prefault of that size has finished, the next block of the size is in memory before
// anything writes it, and a second finish (or one never started) changes nothing.
TEST(PlatformMemory, PrefaultedHeapIsInMemoryForTheNextBlock) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own rules";
#else
    platform::KeepFreedMemoryInProcess();
    ::malloc_trim(0);  // what earlier tests of this process wrote and freed goes back
    constexpr std::size_t kBlock = 48u << 20;
    // Nothing writes to this block before it is freed, so measuring it does not itself bring its
    // pages into memory.
    void* fresh = std::malloc(kBlock);
    ASSERT_NE(fresh, nullptr);
    EXPECT_LT(ResidentShare(fresh, kBlock), 0.5);
    std::free(fresh);

    platform::HeapPrefault prefault;
    // Finish without a Start before it must simply return.
    prefault.Finish();
    prefault.Start(kBlock);
    prefault.Start(kBlock);  // still running: no second block
    prefault.Finish();
    prefault.Finish();
    // The block is requested only after Finish, because the pages are promised from then on and
    // not while the prefault is still running.
    void* next = std::malloc(kBlock);
    ASSERT_NE(next, nullptr);
    EXPECT_GT(ResidentShare(next, kBlock), 0.9);
    std::free(next);

    // A block the heap would not keep is not written at all: the peak of the process's
    // memory stays where it was.
    auto peakKilobytes = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            // VmHWM is the peak resident size in kB. substr(6) drops the key, and stol skips the
            // blanks and stops at the unit.
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        }
        return 0L;
    };
    const long peakBefore = peakKilobytes();
    // The peak only rises, so it would still show a 512 MB block that was written and freed again
    // before the check.
    prefault.Start(512u << 20);
    prefault.Finish();
    // 64 << 10 kB is 64 MB, room for other growth but far less than the block asked for.
    EXPECT_LT(peakKilobytes() - peakBefore, 64L << 10);
#endif
}

// ---------------------------------------------------------------------------------------
// Remote session

TEST(PlatformRemoteSession, FollowsSshAndDisplay) {
    struct Case {
        const char* ssh;
        const char* display;
        bool remote;
    };
    // A non-empty SSH_CONNECTION decides alone, even with a local display. Otherwise the host part
    // of DISPLAY counts: none, "unix", a loopback name or address, or a socket path is local. The
    // host ends at the last colon, so "fe80::2:0" is display 0 on fe80::2, and "vaxhost::0" is a
    // remote host too.
    const Case cases[] = {
        {nullptr, nullptr, false},
        {nullptr, ":0", false},
        {nullptr, ":99.0", false},
        {nullptr, "unix:0", false},
        {nullptr, "unix/:1", false},
        {nullptr, "localhost:0", false},
        {nullptr, "127.0.0.1:0.0", false},
        {nullptr, "[::1]:0", false},
        {nullptr, "/private/tmp/com.apple.launchd.x/org.xquartz:0", false},
        {nullptr, "", false},
        {"", ":0", false},  // set but empty: not a connection
        {"10.0.0.1 50000 10.0.0.2 22", ":0", true},
        {"10.0.0.1 50000 10.0.0.2 22", nullptr, true},
        {nullptr, "workstation.example.org:0", true},
        {nullptr, "192.168.1.20:10.0", true},
        {nullptr, "tcp/otherhost:0", true},
        {nullptr, "fe80::2:0", true},
        {nullptr, "vaxhost::0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsRemoteSessionFor(c.ssh, c.display), c.remote)
            << "SSH_CONNECTION=" << (c.ssh ? c.ssh : "(unset)") << " DISPLAY=" << (c.display ? c.display : "(unset)");
    }
}

// ---------------------------------------------------------------------------------------
// Network adapters

TEST(PlatformNetwork, HardwareAddressesAndStateWords) {
    EXPECT_EQ(platform::FormatHardwareAddress("02:fc:0a:1b:c0:ff"), "02-FC-0A-1B-C0-FF");
    // Single digits are padded to two, and the blanks and the newline around the address are
    // dropped.
    EXPECT_EQ(platform::FormatHardwareAddress(" 0:1:2:3:4:5\n"), "00-01-02-03-04-05");
    EXPECT_EQ(platform::FormatHardwareAddress("00:00:00:00:00:00"), "00-00-00-00-00-00");
    // One bad group spoils the whole address: the result is empty and not the part that could be
    // read. "02:fc:" fails through the empty group after its last colon.
    for (const char* bad : {"", "zz:00:00:00:00:00", "02::fc", "123:00", "02:fc:", "0x2:fc"}) {
        EXPECT_EQ(platform::FormatHardwareAddress(bad), "") << bad;
    }

    struct StateCase {
        const char* operState;
        const char* word;
    };
    // The words are matched with their case, so "UP" falls to Undefined just like an empty or
    // unknown state.
    const StateCase states[] = {
        {"up", "Operational"},       {"down", "Disconnected"},     {"lowerlayerdown", "Disconnected"},
        {"dormant", "Connecting"},   {"notpresent", "Non Operational"}, {"testing", "Non Operational"},
        {"unknown", "Undefined"},    {"", "Undefined"},            {"UP", "Undefined"},
    };
    for (const StateCase& s : states) {
        EXPECT_STREQ(platform::OperStatusWord(platform::OperStatusFromOperState(s.operState)), s.word) << s.operState;
    }
    // No row above leads to these two states, so their words are checked directly from the enum.
    EXPECT_STREQ(platform::OperStatusWord(platform::OperStatus::Unreachable), "Unreachable");
    EXPECT_STREQ(platform::OperStatusWord(platform::OperStatus::Connected), "Connected");
}

// A /sys/class/net-like tree in a temporary folder.
class FakeSysNet : public ::testing::Test {
protected:
    // An empty value leaves its file out, which is how tests make an adapter with a missing
    // attribute. The others end with a newline, as the kernel's own files do.
    void AddInterface(const std::string& name, const std::string& type, const std::string& operState,
                      const std::string& address, const std::string& ifindex, const std::string& flags) {
        const std::string folder = Root() + "/" + name;
        fs::create_directories(folder);
        const std::pair<const char*, const std::string*> files[] = {
            {"type", &type}, {"operstate", &operState}, {"address", &address}, {"ifindex", &ifindex}, {"flags", &flags}};
        for (const auto& file : files) {
            if (!file.second->empty()) ASSERT_TRUE(tv3test::WriteAll(folder + "/" + file.first, *file.second + "\n"));
        }
    }
    std::string Root() const { return dir_.Path() + "/net"; }

    // The name may be an alias label such as "eth0:1", which the listing has to assign to its
    // adapter.
    static platform::InterfaceAddress Address(const char* name, int family, const char* text, bool loopback = false) {
        platform::InterfaceAddress address;
        address.interfaceName = name;
        address.family = family;
        address.address = text;
        address.loopback = loopback;
        return address;
    }

    tv3test::TempDir dir_;
};

TEST_F(FakeSysNet, ListsAdaptersByIndexWithoutLoopback) {
    // The index values are deliberately not in the order of creation or of the names: 2, 3, 4 and
    // 5 belong to enp3s0, wlan0, eth0 and tun0.
    AddInterface("lo", "772", "unknown", "00:00:00:00:00:00", "1", "0x9");
    AddInterface("eth0", "1", "up", "02:fc:00:00:00:01", "4", "0x1003");
    AddInterface("wlan0", "1", "dormant", "a4:5e:60:e1:22:3b", "3", "0x1003");
    // wlan0 has type 1 like the wired adapters; only this folder marks it as wireless.
    fs::create_directories(Root() + "/wlan0/wireless");
    AddInterface("enp3s0", "1", "down", "00:1a:2b:3c:4d:5e", "2", "0x1002");
    AddInterface("tun0", "65534", "unknown", "", "5", "0x1091");
    ASSERT_TRUE(tv3test::WriteAll(Root() + "/bonding_masters", "\n"));  // a plain file, not an interface

    const std::vector<platform::InterfaceAddress> addresses = {
        Address("lo", AF_INET, "127.0.0.1", true),    Address("eth0", AF_INET, "10.0.0.5"),
        Address("eth0", AF_INET6, "fe80::1"),         Address("eth0:1", AF_INET, "10.0.0.6"),
        Address("eth00", AF_INET, "10.9.9.9"),        Address("wlan0", AF_INET, "192.168.1.2"),
        Address("lo", AF_INET6, "::1", true),
    };
    const auto adapters = platform::ListNetworkAdaptersFrom(Root(), addresses);

    std::vector<std::string> names;
    for (const auto& adapter : adapters) names.push_back(adapter.name);
    EXPECT_EQ(names, (std::vector<std::string>{"enp3s0", "wlan0", "eth0", "tun0"}));
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(adapters.size(), 4u);

    const auto& enp = adapters[0];
    EXPECT_TRUE(enp.IsEthernet());
    EXPECT_EQ(enp.hardwareAddress, "00-1A-2B-3C-4D-5E");
    EXPECT_STREQ(platform::OperStatusWord(enp.status), "Disconnected");
    EXPECT_TRUE(enp.ipAddresses.empty());

    const auto& wlan = adapters[1];
    EXPECT_TRUE(wlan.wireless);
    EXPECT_FALSE(wlan.IsEthernet());
    EXPECT_EQ(wlan.ipAddresses, std::vector<std::string>{"192.168.1.2"});

    const auto& eth = adapters[2];
    EXPECT_TRUE(eth.IsEthernet());
    EXPECT_EQ(eth.index, 4);
    EXPECT_EQ(eth.operState, "up");
    EXPECT_EQ(eth.status, platform::OperStatus::Operational);
    EXPECT_EQ(eth.hardwareAddress, "02-FC-00-00-00-01");
    // IPv4 first (alias labels included, a longer name sharing the prefix not), then IPv6.
    EXPECT_EQ(eth.ipAddresses, (std::vector<std::string>{"10.0.0.5", "10.0.0.6", "fe80::1"}));

    const auto& tun = adapters[3];
    EXPECT_EQ(tun.type, 65534);
    EXPECT_FALSE(tun.IsEthernet());
    // The empty address passed above left tun0 without an address file.
    EXPECT_EQ(tun.hardwareAddress, "");
}

TEST_F(FakeSysNet, LoopbackIsKnownByTypeFlagsOrAddresses) {
    // Each of the first three is loopback by one mark only: lo by type 772, lo2 by its flags and
    // dummyloop by its address entry. 0x9 contains the loopback bit 0x8, while the 0x1003 of eth1
    // does not.
    AddInterface("lo", "772", "unknown", "00:00:00:00:00:00", "1", "");
    AddInterface("lo2", "1", "unknown", "00:00:00:00:00:00", "2", "0x9");  // flag IFF_LOOPBACK
    AddInterface("dummyloop", "1", "up", "", "3", "");
    AddInterface("eth1", "1", "up", "02:00:00:00:00:02", "4", "0x1003");
    const auto adapters = platform::ListNetworkAdaptersFrom(
        Root(), {Address("dummyloop", AF_INET, "127.0.0.2", true), Address("eth1", AF_INET, "10.1.1.1")});
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].name, "eth1");
}

TEST_F(FakeSysNet, DamagedFilesGiveEmptyFieldsNotFailures) {
    AddInterface("eth0", "ether", "up\nsecond line", "not-an-address", "-", "0xZZ");
    AddInterface("eth1", "", "", "", "", "");  // a folder with nothing in it
    // 1 << 20 makes 1048576 digits in a single attribute file.
    std::string huge(1 << 20, '7');  // a far too long attribute is read only in part
    ASSERT_TRUE(tv3test::WriteAll(Root() + "/eth1/type", huge));
    const auto adapters = platform::ListNetworkAdaptersFrom(Root(), {});
    ASSERT_EQ(adapters.size(), 2u);
    // Neither adapter has a usable index, yet eth0 is still expected before eth1.
    EXPECT_EQ(adapters[0].name, "eth0");
    // "ether" is no number, and neither is the "-" given as index, so both fields read as 0.
    EXPECT_EQ(adapters[0].type, 0);
    EXPECT_EQ(adapters[0].index, 0);
    EXPECT_EQ(adapters[0].operState, "up");
    EXPECT_EQ(adapters[0].hardwareAddress, "");
    EXPECT_EQ(adapters[1].name, "eth1");
    // The run of sevens is too large for the field and must give 0, not a wrapped or shortened
    // number.
    EXPECT_EQ(adapters[1].type, 0);
    EXPECT_EQ(adapters[1].status, platform::OperStatus::Undefined);
}

TEST_F(FakeSysNet, WithoutTheTreeAdaptersComeFromAddresses) {
    const auto adapters = platform::ListNetworkAdaptersFrom(
        dir_.Path() + "/missing",
        {Address("lo", AF_INET, "127.0.0.1", true), Address("eth0", AF_INET, "10.0.0.5"),
         Address("eth0:1", AF_INET, "10.0.0.6"), Address("eth0", AF_INET6, "fe80::1")});
    // The loopback entry is dropped and the alias "eth0:1" joins eth0, so four addresses yield one
    // adapter. With no operstate file its status stays Undefined.
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].name, "eth0");
    EXPECT_EQ(adapters[0].ipAddresses, (std::vector<std::string>{"10.0.0.5", "10.0.0.6", "fe80::1"}));
    EXPECT_STREQ(platform::OperStatusWord(adapters[0].status), "Undefined");
}

TEST(PlatformNetwork, ThisMachineListsNoLoopback) {
    // The real adapters differ from machine to machine, so only rules that hold anywhere are
    // checked; an empty list passes as well.
    for (const auto& adapter : platform::ListNetworkAdapters()) {
        EXPECT_NE(adapter.name, "lo");
        EXPECT_NE(adapter.type, 772) << adapter.name;
        for (const auto& ip : adapter.ipAddresses) EXPECT_NE(ip, "127.0.0.1") << adapter.name;
    }
    for (const auto& ip : platform::ListIPv4Addresses()) {
        // A dotted IPv4 address has exactly three dots.
        EXPECT_EQ(std::count(ip.begin(), ip.end(), '.'), 3) << ip;
    }
}

// ---------------------------------------------------------------------------------------
// Outside programs

// A folder and a shell script whose names hold spaces, quotes, ";" and "$(...)": the
// script writes its current folder and its arguments into "args.txt" in its current
// folder and exits with status 7.
class ProgramLaunch : public ::testing::Test {
protected:
    // Both paths would fall apart if they went through a shell unquoted, and their $(touch
    // injected) would leave a file behind as proof.
    void SetUp() override {
        workDir_ = dir_.Path() + "/work dir; 'q' \"x\"";
        fs::create_directories(workDir_);
        scriptDir_ = dir_.Path() + "/bin $(touch injected); x";
        fs::create_directories(scriptDir_);
        script_ = scriptDir_ + "/run me; \"quoted\" 'x' $(touch injected).sh";
        // The single > truncates args.txt, so it holds one run only. The brackets make empty
        // arguments and blanks at the edges visible.
        WriteScript(script_, "#!/bin/sh\npwd > args.txt\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> args.txt; done\nexit 7\n");
    }

    static void WriteScript(const std::string& path, const std::string& body) {
        ASSERT_TRUE(tv3test::WriteAll(path, body));
        // Without the execute bit the program cannot be started, which a later test uses for its
        // "Permission denied" case.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }

    // An expanded $(touch injected) would put its file in the current folder of whoever expanded
    // it, so both the temporary tree and the test's own folder are searched.
    bool InjectionRan() const {
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
            if (entry.path().filename() == "injected") return true;
        }
        return fs::exists("injected");
    }

    tv3test::TempDir dir_;
    std::string workDir_;
    std::string scriptDir_;
    std::string script_;
};

TEST_F(ProgramLaunch, ArgumentsReachTheProgramExactly) {
    const std::vector<std::string> argv = {script_, "plain", "with space", "semi;colon", "quote\"d", "single'q",
                                           "$(touch injected)", "", "*", "back\\slash", "new\nline"};
    const platform::ProgramResult result = platform::RunProgram(argv, workDir_);
    ASSERT_TRUE(result.started) << result.error;
    // A program that ran and ended with 7 counts as started and exited, but success requires
    // status 0.
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_EQ(result.ReturnValue(), 7);
    EXPECT_FALSE(result.Succeeded());

    // The child's pwd is expected to print the folder with links resolved, hence canonical.
    std::string expected = fs::canonical(workDir_).string() + "\n";
    // Starts at 1, because the script's "$@" does not contain the program name.
    for (std::size_t i = 1; i < argv.size(); ++i) expected += "[" + argv[i] + "]\n";
    EXPECT_EQ(tv3test::ReadAll(workDir_ + "/args.txt"), expected);
    EXPECT_FALSE(InjectionRan());
}

TEST_F(ProgramLaunch, RelativeProgramPathMeansTheCallersFolder) {
    std::error_code ec;
    const fs::path relative = fs::relative(script_, fs::current_path(), ec);
    ASSERT_FALSE(ec);
    // Without a slash the name would be looked up on PATH, and the test would show nothing about
    // relative paths.
    ASSERT_NE(relative.string().find('/'), std::string::npos);
    // The path is relative to the caller's folder although the child runs in workDir_; resolved
    // after the change of folder it would point elsewhere.
    const auto result = platform::RunProgram({relative.string(), "x"}, workDir_);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_NE(tv3test::ReadAll(workDir_ + "/args.txt").find("[x]\n"), std::string::npos);
}

TEST_F(ProgramLaunch, EmptyWorkFolderKeepsTheCurrentOne) {
    // With sh -c the argument after the command text becomes $0, so the path reaches the shell
    // without being pasted into the command.
    const auto result = platform::RunProgram({"/bin/sh", "-c", "pwd > \"$0\"", dir_.File("pwd.txt")}, "");
    ASSERT_TRUE(result.Succeeded()) << result.error;
    EXPECT_EQ(tv3test::ReadAll(dir_.File("pwd.txt")), fs::current_path().string() + "\n");
}

TEST_F(ProgramLaunch, BareNamesAreFoundOnPath) {
    EXPECT_FALSE(platform::FindExecutable("sh").empty());
    EXPECT_EQ(platform::FindExecutable("tv3-no-such-program-here"), "");
    EXPECT_EQ(platform::FindExecutable(""), "");
    EXPECT_EQ(platform::FindExecutable(scriptDir_), "");  // a folder is not a program
    // A name that holds a path is returned unchanged when it can be executed.
    EXPECT_EQ(platform::FindExecutable(script_), script_);

    const auto result = platform::RunProgram({"sh", "-c", "exit 3"}, workDir_);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.ReturnValue(), 3);
}

TEST_F(ProgramLaunch, FailuresToStartAreReported) {
    const std::string notExecutable = dir_.File("plain file");
    ASSERT_TRUE(tv3test::WriteAll(notExecutable, "#!/bin/sh\nexit 0\n"));

    struct Case {
        std::vector<std::string> argv;
        std::string workDir;
        std::string messagePart;
    };
    // The NUL row gives its length, since the string would otherwise end at "a"; program arguments
    // are NUL-terminated, so such a text cannot be passed on. In the row before it the program is
    // fine and the work folder is missing, so the message has to name the folder.
    const Case cases[] = {
        {{dir_.File("no such program")}, "", "\"" + dir_.File("no such program") + "\""},
        {{"tv3-no-such-program-here"}, "", "tv3-no-such-program-here"},
        {{notExecutable}, "", "Permission denied"},
        {{scriptDir_}, "", "\"" + scriptDir_ + "\""},
        {{script_}, dir_.File("missing folder"), "missing folder"},
        {{script_, std::string("a\0b", 3)}, "", "NUL"},
        {{}, "", "no program"},
        {{""}, "", "no program"},
    };
    for (const Case& c : cases) {
        const auto result = platform::RunProgram(c.argv, c.workDir);
        EXPECT_FALSE(result.started) << c.messagePart;
        // -1 cannot be mistaken for an exit status, which lies between 0 and 255.
        EXPECT_EQ(result.ReturnValue(), -1) << c.messagePart;
        EXPECT_NE(result.error.find("Can't start"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.messagePart), std::string::npos) << result.error;

        // The same failures through ChildProcess: after a failed Start there is no pid, Wait
        // returns without blocking, and the message stays available in Result.
        platform::ChildProcess child;
        EXPECT_FALSE(child.Start(c.argv, c.workDir));
        EXPECT_EQ(child.Pid(), 0);
        EXPECT_FALSE(child.IsRunning());
        EXPECT_FALSE(child.Terminate());
        EXPECT_FALSE(child.Wait().started);
        EXPECT_NE(child.Result().error.find(c.messagePart), std::string::npos) << child.Result().error;
    }
}

TEST_F(ProgramLaunch, ProgramEndedBySignalIsNoSuccess) {
    // $$ is the shell's own process id, so it kills itself.
    const auto result = platform::RunProgram({"/bin/sh", "-c", "kill -KILL $$"}, workDir_);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGKILL);
    // SIGKILL is 9, so the value is 137, the number a shell would report too.
    EXPECT_EQ(result.ReturnValue(), 128 + SIGKILL);
    EXPECT_FALSE(result.Succeeded());
}

TEST_F(ProgramLaunch, ChildRunsWhileCallerPolls) {
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start({script_, "async arg"}, workDir_)) << child.Result().error;
    EXPECT_GT(child.Pid(), 0);
    // The deadline makes a child that hangs fail the test instead of blocking it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (child.IsRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(child.IsRunning());
    // Polling has already noticed the end, yet Wait must still deliver the full result.
    const auto result = child.Wait();
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.ReturnValue(), 7);
    EXPECT_EQ(child.Result().ReturnValue(), 7);  // stays readable
    EXPECT_NE(tv3test::ReadAll(workDir_ + "/args.txt").find("[async arg]\n"), std::string::npos);

    // The object can start the next program once the last one has ended.
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "exit 4"}, workDir_)) << child.Result().error;
    EXPECT_EQ(child.Wait().ReturnValue(), 4);
}

TEST_F(ProgramLaunch, TerminateEndsARunningChild) {
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start({"sleep", "30"}, workDir_)) << child.Result().error;
    EXPECT_TRUE(child.IsRunning());
    // The refused Start only puts its message into Result; the sleep already running goes on, as
    // the next checks show.
    EXPECT_FALSE(child.Start({"sleep", "1"}, workDir_));  // one program at a time
    EXPECT_NE(child.Result().error.find("still runs"), std::string::npos) << child.Result().error;
    EXPECT_TRUE(child.IsRunning());

    EXPECT_TRUE(child.Terminate());
    const auto result = child.Wait();
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGTERM);
    // SIGTERM is 15, which makes 143.
    EXPECT_EQ(result.ReturnValue(), 128 + SIGTERM);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_FALSE(child.Terminate());  // nothing left to end
}

TEST_F(ProgramLaunch, WaitOnOneThreadWhileAnotherPolls) {
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 0.3; exit 5"}, workDir_)) << child.Result().error;
    platform::ProgramResult waited;
    // Both threads can notice the end of the child, but its status can be collected only once, so
    // the one that comes second must find the stored result.
    std::thread waiter([&] { waited = child.Wait(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (child.IsRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // waited is written by the other thread and may be read only after this join.
    waiter.join();
    EXPECT_EQ(waited.ReturnValue(), 5) << waited.error;
    EXPECT_EQ(child.Result().ReturnValue(), 5);
}

TEST_F(ProgramLaunch, ChildStartsWithDefaultSignalsFromABlockingThread) {
    // A worker that blocks SIGTERM still starts a child that SIGTERM ends.
    platform::ChildProcess child;
    bool started = false;
    // A blocked signal mask is inherited through fork and exec, so Start has to reset it for the
    // child. pthread_sigmask changes this thread alone, which leaves the rest of the test process
    // as it was.
    std::thread starter([&] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        started = child.Start({"sleep", "30"}, workDir_);
    });
    starter.join();
    ASSERT_TRUE(started) << child.Result().error;
    ASSERT_TRUE(child.Terminate());
    // With SIGTERM still blocked in the child, the signal would stay pending and Wait would last
    // the full 30 seconds.
    EXPECT_EQ(child.Wait().signal, SIGTERM);
}

TEST_F(ProgramLaunch, DroppedChildIsReapedWhenItEnds) {
    pid_t pid = 0;
    {
        platform::ChildProcess child;
        ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 0.2"}, workDir_)) << child.Result().error;
        // Copied out, because the object is destroyed at the closing brace while the program is
        // still asleep.
        pid = child.Pid();
    }
    // A zombie still answers kill(pid, 0); a reaped child does not.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    // This call fails and sets the errno that the next line checks.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
