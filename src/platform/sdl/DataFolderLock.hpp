#pragma once
// One game per data folder: two copies on the same records would have two games writing
// one file. The lock is a file in the folder held with flock() while the game runs; the
// system lets it go when the game ends, however it ends.

#include <memory>
#include <string>

namespace tgp {

class DataFolderLock {
  public:
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    struct Result {
        std::unique_ptr<DataFolderLock> lock; // null when not taken
        bool held = false;                    // another copy of the game holds it
        long holder = 0;                      // that copy's process id, when it wrote it
    };
    // Takes dir/tables-gp.lock and writes this process's id into it. Where the folder
    // cannot hold the file (it is read-only) nothing is taken and nothing is held: no
    // copy can write the records there anyway. Blocks the signal by which a later copy
    // asks this one to raise its window, so call it before any thread starts.
    static Result acquire(const std::string& dir);

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Asks the copy of the game with this process id to bring its window to the front; false
// when the process is no copy of the game (its id may have been reused).
bool askToRaise(long pid);

} // namespace tgp
