// Writing whole files so that nobody ever sees one missing or half written, reading files with a
// size limit, and showing untrusted bytes in one-line messages.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// Writes size bytes as the whole new content of path: a temporary file with a short unique name
// in the target's folder, flushed, renamed over the target, then the folder flushed. A reader sees
// the old file or the new one, whole, at every moment.
// A symbolic link stays a link: the file it leads to is replaced (created when the link dangles
// into an existing folder). An existing file keeps its permission bits and, where allowed, its
// owner; a new one gets 0666 less the umask.
// Refused, with nothing touched: a target that is not a regular file (folder, device, FIFO,
// socket) and a file its owner made read-only. On failure, returns false with one line in *error
// (when error is not null), no temporary file left and the old file whole.
bool replacefile(const std::string& path, const void* data, size_t size, std::string* error);
bool replacefile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Writes a file piece by piece and puts it in place whole at the end, as replacefile does: the
// pieces go to the temporary file, commit() renames it over the target. Dropped without a commit
// (or after a failure), the temporary file goes and the target stays as it was.
class FileWriter {
public:
    // Replace: the target is replaced as by replacefile. New: the file is put in place only under
    // a name nobody uses; a target that exists, in any form, is left alone.
    enum class Mode { Replace, New };

    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Checks the target and makes the temporary file; false with one line in *error, and *taken
    // (when not null) true when a New target exists already.
    bool open(const std::string& path, Mode mode, std::string* error, bool* taken = nullptr);
    // Appends; false once a write has failed (commit then says why).
    bool write(const void* data, size_t size);
    bool failed() const { return errno_ != 0; }
    // Flushes the file and puts it in place; false with one line in *error (and *taken as open's).
    bool commit(std::string* error, bool* taken = nullptr);

private:
    void drop();
    int fd_ = -1;
    Mode mode_ = Mode::Replace;
    std::string path_, target_, temporary_;
    struct stat old_ = {};  // the replaced file's attributes, kept by the new one
    bool keep_ = false;
    int errno_ = 0;  // the first write's failure
};

// Writes size bytes as a new file at path, which nobody else may take meanwhile: as replacefile,
// but a target that exists (a file another writer put there first) is left alone, with *taken
// true.
bool createfile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                bool* taken);

struct ReadResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string error;  // one line when !ok
};

// Reads a regular file of at most limit bytes. Opened without blocking, so that a FIFO cannot
// hang the caller; anything but a regular file is refused. The limit holds while reading too, so
// a file that grows meanwhile, or one that tells no size, never takes more than limit bytes.
ReadResult readfile(const std::string& path, size_t limit);

// At most max bytes of untrusted input, printable: control bytes, NUL and bytes from 0x7F up
// shown as \xNN, and "..." after it when the input was longer.
std::string excerpt(std::string_view bytes, size_t max = 40);

}  // namespace zr
