#pragma once
// The program's view of the operating system: everything that differs between desktop
// systems goes through here, so the rest of the code never calls a system interface of
// its own. Display-free; the GL entry points live in view/GLProcAddress.h.
//
// All functions are safe to call from any thread unless a note says otherwise. Failures
// come back as values (empty results, flags and message texts), never as exceptions.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------------------
// System settings

// The desktop's hung-application timeout in milliseconds. This system has no such
// setting: the result is always empty, and callers show the value they show for a
// setting that could not be read (-1).
std::optional<std::int32_t> HungAppTimeout();

// ---------------------------------------------------------------------------------------
// Memory

// Memory available to new work, in bytes: "MemAvailable" of /proc/meminfo. Empty when it
// cannot be read (the callers show "Unknown").
std::optional<std::uint64_t> AvailableMemoryBytes();
std::optional<std::uint64_t> AvailableMemoryBytesFrom(const std::string& meminfoPath);

// The "MemAvailable:" value of a /proc/meminfo text, in bytes. Empty when the line is
// missing or its number is not a plain count of kB that fits.
std::optional<std::uint64_t> ParseMemAvailable(const std::string& meminfoText);

// Asks the system to back the whole pages of a large block with huge pages, where it offers
// them: the first write to fresh memory then takes one fault per 2 MB instead of per page.
// Advice only; nothing happens for small blocks or when the system has no such pages.
void AdviseHugePages(void* data, std::size_t bytes);

// Keeps freed memory in the process for the next frame instead of handing it back to the
// system at once: blocks up to 256 MB come from the heap, and up to 512 MB of free heap stays
// mapped. The software rasteriser allocates and frees buffers of a frame's size on every
// draw; given back each time, every draw pays a page fault per page again (five times the
// drawing thread's own work for a million points). The heap's free top is also advised huge
// pages (where the system offers them): a fault costs as much as writing tens of pages here,
// and the views' first frame buffers and the toolkit's start write ~100 MB of fresh heap.
// Call once at start, before threads start.
void KeepFreedMemoryInProcess();

// Fresh heap faulted in ahead of its first use, on a worker thread. Start cuts a block from
// the heap on the calling thread (the heap its own later blocks come from) and has a worker
// write each of its pages, 2 MB at a time; Finish writes the parts the worker has not reached
// (a busy machine may not have run it), waits for it and frees the block, faulted, for the
// calling thread's next blocks. A first write to fresh memory costs here about as much as
// the drawing it is for (the views' first frame buffers, zeroed by the rasteriser when
// made): this takes the faults off the thread that waits for the picture. Relies on the heap
// rules of KeepFreedMemoryInProcess (a freed block stays in the process).
class HeapPrefault {
public:
    HeapPrefault() = default;
    HeapPrefault(const HeapPrefault&) = delete;
    HeapPrefault& operator=(const HeapPrefault&) = delete;
    // Stops the worker where it is: at exit the block is not wanted.
    ~HeapPrefault();

    // Nothing while an earlier start is not finished, for 256 MB or more (such blocks are not
    // kept in the heap), or when no block or thread can be had.
    void Start(std::size_t bytes);
    // Nothing when not started. Call from the thread that started.
    void Finish();

private:
    void FaultChunksLeft();

    char* block_ = nullptr;
    std::size_t bytes_ = 0;
    std::atomic<std::size_t> nextChunk_{0};
    std::thread worker_;
};

// ---------------------------------------------------------------------------------------
// Remote session

// True when the program is displayed on another machine: SSH_CONNECTION is set, or
// DISPLAY names another host. Reads the environment each time.
bool IsRemoteSession();

// The same rule on given values (nullptr = unset).
bool IsRemoteSessionFor(const char* sshConnection, const char* display);

// ---------------------------------------------------------------------------------------
// Network adapters

// One address of an interface as getifaddrs reports it.
struct InterfaceAddress {
    std::string interfaceName;
    int family = 0;            // AF_INET or AF_INET6
    std::string address;       // dotted IPv4 or IPv6 text
    bool loopback = false;     // the interface is a loopback interface
};

// The interface's operational state in the numbering the About Network box uses.
enum class OperStatus {
    NonOperational = 0,
    Unreachable = 1,
    Disconnected = 2,
    Connecting = 3,
    Connected = 4,
    Operational = 5,
    Undefined = 6,
};

// A network interface other than loopback.
struct NetworkAdapter {
    std::string name;             // interface name ("eth0", "enp3s0")
    int index = 0;                // interface index (0 when unknown)
    int type = 0;                 // link type of /sys/class/net/<name>/type (1 = Ethernet)
    bool wireless = false;        // an Ethernet-typed wireless interface
    std::string operState;        // the kernel's word ("up", "down", "dormant", ...)
    OperStatus status = OperStatus::Undefined;
    std::string hardwareAddress;  // upper-case bytes joined by "-" ("00-1A-2B-3C-4D-5E"); "" when none
    std::vector<std::string> ipAddresses;  // IPv4 first, then IPv6, in system order

    // Wired Ethernet: link type 1 and not wireless.
    bool IsEthernet() const { return type == 1 && !wireless; }
};

// Every address of every interface, in the system's order; empty when the query fails.
std::vector<InterfaceAddress> ListInterfaceAddresses();

// The machine's IPv4 addresses as dotted texts in the system's order, loopback included.
std::vector<std::string> ListIPv4Addresses();

// The network adapters, loopback skipped, ordered by interface index.
std::vector<NetworkAdapter> ListNetworkAdapters();

// The same, read from a /sys/class/net-like folder (one sub-folder per interface with the
// files "type", "operstate", "address", "ifindex", "flags") and the given addresses.
// Without such a folder the adapters are named by the addresses alone.
std::vector<NetworkAdapter> ListNetworkAdaptersFrom(const std::string& sysClassNetRoot,
                                                    const std::vector<InterfaceAddress>& addresses);

// The kernel's operstate word as a status.
OperStatus OperStatusFromOperState(const std::string& operState);

// The word the About Network box shows for a status ("Operational", "Disconnected", ...).
const char* OperStatusWord(OperStatus status);

// "aa:bb:cc:dd:ee:ff" as "AA-BB-CC-DD-EE-FF"; "" when the text is not a hardware address.
std::string FormatHardwareAddress(const std::string& sysAddress);

// ---------------------------------------------------------------------------------------
// Outside programs

// How a started program ended.
struct ProgramResult {
    bool started = false;    // the program was found and started
    bool exited = false;     // it ended by itself (exitCode holds its status)
    int exitCode = -1;
    int signal = 0;          // the signal that ended it, 0 when none
    std::string error;       // why it could not be started or waited for

    // The C library's system() style: the exit code, 128 + signal when a signal ended
    // it, -1 when it could not be started.
    int ReturnValue() const;
    bool Succeeded() const { return started && exited && exitCode == 0; }
};

// The full path of a program: a name with a "/" is taken as a path (relative to the
// current folder), a bare name is searched along PATH. "" when it is not an executable
// file.
std::string FindExecutable(const std::string& program);

// Starts argv[0] with the arguments argv[1..] in the folder workDir ("" = the current
// folder) and waits until it ends. No shell is involved: every argument reaches the
// program exactly as given. A bare program name is searched along PATH.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir);

// A program that runs while the caller goes on. Poll, Wait and Terminate may be called
// from different threads. Destroying the object leaves a running program running (it is
// reaped in the background when it ends).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program as RunProgram does, without waiting. False (with the reason in
    // Result().error) when it cannot be started or this object already holds a program.
    bool Start(const std::vector<std::string>& argv, const std::string& workDir);

    // True while the started program runs.
    bool IsRunning();

    // Waits until the program ends and returns how it ended (at once when it has).
    ProgramResult Wait();

    // Asks the running program to end (SIGTERM; SIGKILL when force is set). False when
    // no program runs.
    bool Terminate(bool force = false);

    // The id of the program last started; 0 before Start or after a failed one. Once the
    // program has ended the id may belong to another process: signal it only through
    // Terminate.
    pid_t Pid() const;

    // How it ended so far (started but not ended: started true, exited false).
    ProgramResult Result();

private:
    void ReapLocked(int status);

    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    bool reaped_ = false;
    ProgramResult result_;
};

}  // namespace platform
