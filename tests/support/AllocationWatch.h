#pragma once
// The largest single allocation made, on any thread, while a watch lives. It is measured
// through AddressSanitizer's allocation hooks, so only the sanitizer build measures
// (Measures() is false elsewhere and Largest() stays 0): that is where CI checks that a
// damaged file cannot make a reader ask for memory out of proportion to the file.
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships no header for the sanitizer's allocation hooks; the runtime has the call.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace tv3test {

class AllocationWatch {
public:
    AllocationWatch() {
        Installed();
        Largest().store(0);
        Watching().store(true);
    }
    ~AllocationWatch() { Watching().store(false); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    static bool Measures() { return Installed(); }
    std::size_t LargestBytes() const { return Largest().load(); }

private:
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static std::atomic<bool>& Watching() {
        static std::atomic<bool> watching{false};
        return watching;
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps a few hook slots and never frees one: installed once per process.
    static void OnAllocate(const volatile void*, std::size_t size) {
        if (!Watching().load(std::memory_order_relaxed)) return;
        std::size_t seen = Largest().load(std::memory_order_relaxed);
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}
    static bool Installed() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
        return installed;
    }
#else
    static bool Installed() { return false; }
#endif
};

}  // namespace tv3test
