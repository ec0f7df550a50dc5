#pragma once
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

// A disk that fails on demand, for the files under one folder: while it lives it is SQLite's
// default file layer, passing every call to the real one except the writes it is told to fail.
// A full disk refuses the writes that make a file longer and still lets a file's own bytes be
// written over; a dead disk refuses every write.
class FailingDisk {
public:
    enum class Fails { Nothing, Growing, Every };

    explicit FailingDisk(const std::string& folder) : folder_(folder + "/") {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "failing-disk";
        vfs_.pAppData = this;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // From now on the writes of `which` kind fail with `code` (SQLITE_FULL, SQLITE_IOERR_WRITE).
    void Fail(Fails which, int code = SQLITE_FULL) {
        fails_ = which;
        code_ = code;
    }
    // Files opened from now on are opened read-only, as for a file without write permission.
    void ReadOnly(bool on) { readOnly_ = on; }
    int refused() const { return refused_; }

private:
    struct File {
        sqlite3_file base;
        FailingDisk* disk;
        bool watched;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
        File* file = Of(f);
        file->disk = disk;
        file->watched = name && std::strncmp(name, disk->folder_.c_str(), disk->folder_.size()) == 0;
        file->base.pMethods = nullptr;
        if (file->watched && disk->readOnly_ && (flags & SQLITE_OPEN_READWRITE)) {
            // What the real layer does when it may read the file but not write it.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = disk->real_->xOpen(disk->real_, name, file->real(), flags, outFlags);
        if (file->real()->pMethods) {
            disk->methods_ = *file->real()->pMethods;
            disk->methods_.xClose = &Close;
            disk->methods_.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
                return Of(g)->real()->pMethods->xRead(Of(g)->real(), b, n, o);
            };
            disk->methods_.xWrite = &Write;
            disk->methods_.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) {
                return Of(g)->real()->pMethods->xTruncate(Of(g)->real(), n);
            };
            disk->methods_.xSync = [](sqlite3_file* g, int fl) { return Of(g)->real()->pMethods->xSync(Of(g)->real(), fl); };
            disk->methods_.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) {
                return Of(g)->real()->pMethods->xFileSize(Of(g)->real(), n);
            };
            disk->methods_.xLock = [](sqlite3_file* g, int l) { return Of(g)->real()->pMethods->xLock(Of(g)->real(), l); };
            disk->methods_.xUnlock = [](sqlite3_file* g, int l) { return Of(g)->real()->pMethods->xUnlock(Of(g)->real(), l); };
            disk->methods_.xCheckReservedLock = [](sqlite3_file* g, int* r) {
                return Of(g)->real()->pMethods->xCheckReservedLock(Of(g)->real(), r);
            };
            disk->methods_.xFileControl = [](sqlite3_file* g, int op, void* a) {
                return Of(g)->real()->pMethods->xFileControl(Of(g)->real(), op, a);
            };
            disk->methods_.xSectorSize = [](sqlite3_file* g) { return Of(g)->real()->pMethods->xSectorSize(Of(g)->real()); };
            disk->methods_.xDeviceCharacteristics = [](sqlite3_file* g) {
                return Of(g)->real()->pMethods->xDeviceCharacteristics(Of(g)->real());
            };
            disk->methods_.xShmMap = [](sqlite3_file* g, int r, int sz, int ext, void volatile** p) {
                return Of(g)->real()->pMethods->xShmMap(Of(g)->real(), r, sz, ext, p);
            };
            disk->methods_.xShmLock = [](sqlite3_file* g, int o, int n, int fl) {
                return Of(g)->real()->pMethods->xShmLock(Of(g)->real(), o, n, fl);
            };
            disk->methods_.xShmBarrier = [](sqlite3_file* g) { Of(g)->real()->pMethods->xShmBarrier(Of(g)->real()); };
            disk->methods_.xShmUnmap = [](sqlite3_file* g, int del) {
                return Of(g)->real()->pMethods->xShmUnmap(Of(g)->real(), del);
            };
            // No memory-mapped reads: SQLite then reads through xRead, and writes all pass Write.
            disk->methods_.iVersion = std::min(disk->methods_.iVersion, 2);
            disk->methods_.xFetch = nullptr;
            disk->methods_.xUnfetch = nullptr;
            file->base.pMethods = &disk->methods_;
        }
        return rc;
    }
    static int Close(sqlite3_file* f) {
        const int rc = Of(f)->real()->pMethods->xClose(Of(f)->real());
        f->pMethods = nullptr;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
        File* file = Of(f);
        FailingDisk& disk = *file->disk;
        sqlite3_file* real = file->real();
        if (file->watched && disk.fails_ != Fails::Nothing) {
            sqlite3_int64 size = 0;
            real->pMethods->xFileSize(real, &size);
            if (disk.fails_ == Fails::Every || offset + n > size) {
                ++disk.refused_;
                return disk.code_;
            }
        }
        return real->pMethods->xWrite(real, buf, n, offset);
    }

    std::string folder_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    Fails fails_ = Fails::Nothing;
    int code_ = SQLITE_FULL;
    int refused_ = 0;
    bool readOnly_ = false;
};
