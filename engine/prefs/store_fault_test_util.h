#pragma once
// Test helpers for stores that go wrong: damaged store files made from a small fixture, and a file system
// for SQLite that fails on request (a full disk, a read-only folder). Tests run as root, where a folder
// without write permission is still writable, so the folder's refusals are made here instead.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/prefs/sqlite_store.h"

namespace tovak::engine::prefs_test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// A closed store with enough rows to fill several pages (the second one is the table's root).
inline void WriteStoreWithRows(const std::filesystem::path& file, int rows = 120) {
  auto store = SqliteStore::Open(file);
  if (!store) throw std::runtime_error("cannot make the store " + file.string());
  for (int i = 0; i < rows; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
  if (!store->Save()) throw std::runtime_error("cannot save the store " + file.string());
}

// The damaged files SQLite meets in the field, each as the bytes of one file.
enum class Damage { RandomBytes, TruncatedStore, DamagedPage };

inline std::string DamagedStoreBytes(Damage damage, const std::filesystem::path& scratch) {
  if (damage == Damage::RandomBytes) return RandomBytes(4096, 23);
  std::filesystem::remove(scratch);
  WriteStoreWithRows(scratch);
  std::string bytes = ReadBytes(scratch);
  std::filesystem::remove(scratch);
  if (bytes.size() < 3 * 4096) throw std::runtime_error("the fixture store is too small");
  if (damage == Damage::TruncatedStore) return bytes.substr(0, bytes.size() / 2 + 100);
  bytes.replace(4096, 4096, RandomBytes(4096, 29));  // the table's root page
  return bytes;
}

// SQLite's default file system, failing on request, for its lifetime: every connection opened meanwhile
// goes through it, and each must be closed before it ends. Main thread only.
class FailingFileSystem {
 public:
  FailingFileSystem() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "tovak-failing";
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return Real(v)->xAccess(Real(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
      return Real(v)->xFullPathname(Real(v), name, size, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) { Real(v)->xDlError(Real(v), size, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* handle, const char* name) { return Real(v)->xDlSym(Real(v), handle, name); };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* handle) { Real(v)->xDlClose(Real(v), handle); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) { return Real(v)->xRandomness(Real(v), size, out); };
    vfs_.xSleep = [](sqlite3_vfs* v, int micros) { return Real(v)->xSleep(Real(v), micros); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) { return Real(v)->xGetLastError(Real(v), size, out); };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
      return Real(v)->xCurrentTimeInt64(Real(v), out);
    };
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot install the file system");
  }
  ~FailingFileSystem() {
    sqlite3_vfs_register(real_, 1);
    sqlite3_vfs_unregister(&vfs_);
  }
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  // While set, every write fails as on a full disk.
  void SetDiskFull(bool full) { disk_full_ = full; }
  // While set, no file can be made or deleted, as in a folder without write permission.
  void SetReadOnlyFolder(bool readOnly) { read_only_folder_ = readOnly; }
  int FailedWrites() const { return failed_writes_; }

 private:
  // Ours, followed in the same block by the real file system's.
  struct File {
    sqlite3_file base;
    FailingFileSystem* owner;
  };
  static sqlite3_file* RealFile(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1); }
  static const sqlite3_io_methods* RealMethods(sqlite3_file* file) { return RealFile(file)->pMethods; }
  static sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<FailingFileSystem*>(vfs->pAppData)->real_; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<FailingFileSystem*>(vfs->pAppData);
    auto* ours = reinterpret_cast<File*>(file);
    ours->base.pMethods = nullptr;
    ours->owner = self;
    if (self->read_only_folder_ && name && (flags & SQLITE_OPEN_CREATE) && !std::filesystem::exists(name))
      return SQLITE_CANTOPEN;
    RealFile(file)->pMethods = nullptr;
    const int rc = self->real_->xOpen(self->real_, name, RealFile(file), flags, outFlags);
    if (RealFile(file)->pMethods) ours->base.pMethods = &kMethods;
    return rc;
  }
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* self = static_cast<FailingFileSystem*>(vfs->pAppData);
    if (self->read_only_folder_) return SQLITE_IOERR_DELETE;
    return self->real_->xDelete(self->real_, name, syncDir);
  }
  static int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
    FailingFileSystem* self = reinterpret_cast<File*>(file)->owner;
    if (self->disk_full_) {
      ++self->failed_writes_;
      return SQLITE_FULL;
    }
    return RealMethods(file)->xWrite(RealFile(file), data, size, offset);
  }

  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return RealMethods(f)->xClose(RealFile(f)); },
      [](sqlite3_file* f, void* out, int size, sqlite3_int64 at) { return RealMethods(f)->xRead(RealFile(f), out, size, at); },
      &Write,
      [](sqlite3_file* f, sqlite3_int64 size) { return RealMethods(f)->xTruncate(RealFile(f), size); },
      [](sqlite3_file* f, int flags) { return RealMethods(f)->xSync(RealFile(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* out) { return RealMethods(f)->xFileSize(RealFile(f), out); },
      [](sqlite3_file* f, int lock) { return RealMethods(f)->xLock(RealFile(f), lock); },
      [](sqlite3_file* f, int lock) { return RealMethods(f)->xUnlock(RealFile(f), lock); },
      [](sqlite3_file* f, int* out) { return RealMethods(f)->xCheckReservedLock(RealFile(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return RealMethods(f)->xFileControl(RealFile(f), op, arg); },
      [](sqlite3_file* f) { return RealMethods(f)->xSectorSize(RealFile(f)); },
      [](sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(RealFile(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return RealMethods(f)->xShmMap(RealFile(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) { return RealMethods(f)->xShmLock(RealFile(f), offset, n, flags); },
      [](sqlite3_file* f) { RealMethods(f)->xShmBarrier(RealFile(f)); },
      [](sqlite3_file* f, int deleteFlag) { return RealMethods(f)->xShmUnmap(RealFile(f), deleteFlag); },
      [](sqlite3_file* f, sqlite3_int64 at, int size, void** out) { return RealMethods(f)->xFetch(RealFile(f), at, size, out); },
      [](sqlite3_file* f, sqlite3_int64 at, void* page) { return RealMethods(f)->xUnfetch(RealFile(f), at, page); },
  };

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  bool disk_full_ = false;
  bool read_only_folder_ = false;
  int failed_writes_ = 0;
};

}  // namespace tovak::engine::prefs_test
