#pragma once
// A folder nobody can write into, for any user the tests run as. A permission of 0555
// stops an ordinary user but not root; for root the folder becomes a small read-only
// file system mounted over an empty folder (when the process may mount). The files given
// are in it before it turns read-only. Unavailable when neither works: tests skip then.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace tv3test {

class ReadOnlyFolder {
public:
    // `files`: name and contents of each file the folder holds.
    explicit ReadOnlyFolder(const std::vector<std::pair<std::string, std::string>>& files = {}) {
        for (const auto& [name, bytes] : files) {
            if (!WriteAll(base_.File(name), bytes)) return;
        }
        if (::chmod(base_.Path().c_str(), 0555) == 0 && ::access(base_.Path().c_str(), W_OK) != 0) {
            how_ = kPermission;
            return;
        }
        ::chmod(base_.Path().c_str(), 0755);
        if (::mount("tv3-readonly", base_.Path().c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) return;
        how_ = kMount;
        for (const auto& [name, bytes] : files) {
            if (!WriteAll(base_.File(name), bytes)) return;
        }
        if (::mount(nullptr, base_.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return;
        readOnly_ = ::access(base_.Path().c_str(), W_OK) != 0 || !Writable();
    }
    ~ReadOnlyFolder() {
        if (how_ == kMount) ::umount2(base_.Path().c_str(), MNT_DETACH);
        ::chmod(base_.Path().c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Available() const { return how_ == kPermission || readOnly_; }
    const std::string& Path() const { return base_.Path(); }
    std::string File(const std::string& name) const { return base_.File(name); }

private:
    enum How { kNone, kPermission, kMount };
    // Root passes access(W_OK) on a read-only mount on some systems: try a file.
    bool Writable() const {
        const std::string probe = base_.File(".probe");
        if (!WriteAll(probe, "x")) return false;
        ::unlink(probe.c_str());
        return true;
    }

    TempDir base_;
    How how_ = kNone;
    bool readOnly_ = false;
};

}  // namespace tv3test
