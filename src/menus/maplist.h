// What the map panel knows of the game folder's maps, kept between steps: the files named as
// maps in the search's order, what tells whether each changed, and whether it loads as a map once
// that was looked at. A step then lists the folder (names and file times only) and decodes the
// one map it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

struct MapFile {
    enum Validity : int8_t { UNKNOWN, VALID, INVALID };

    std::string name;
    // A file written anew, renamed over, grown, cut or touched differs in one of these.
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modified = 0, changed = 0;  // bytes; nanoseconds since the epoch
    Validity validity = UNKNOWN;

    // The same file, unchanged since it was looked at.
    bool same(const MapFile& other) const {
        return name == other.name && device == other.device && inode == other.inode &&
               size == other.size && modified == other.modified && changed == other.changed;
    }
};

class MapList {
public:
    // Lists the folder again. What was found out about a file is kept while its name, size and
    // times stay; a file that changed is looked at again when needed.
    void refresh();
    // Valid map number n (from 0; a negative n is 0) in the search's order, deciding the validity
    // of the files before it that were not looked at yet; null when there are not so many maps.
    const MapFile* find(int n);
    // The number of valid maps; looks at every file not looked at yet.
    int count();
    // A file that failed to load after all: passed over until it changes.
    void failed(const MapFile& file);

    // Counts the changes seen in the folder: a file added, removed or changed.
    uint64_t generation() const { return generation_; }

    // The map last loaded into the battle, to tell whether a map is already the one shown, and
    // the generation of the folder it was loaded from.
    MapFile shown;
    uint64_t shownat = 0;

private:
    // The folder's own times change with every name added, removed or renamed in it.
    struct FolderStamp {
        uint64_t device = 0, inode = 0;
        int64_t modified = 0, changed = 0;
        bool operator==(const FolderStamp&) const = default;
    };

    bool isvalid(MapFile& file);
    bool samenames(const FolderStamp& now) const;
    bool restat();
    void relist();

    std::vector<MapFile> files_;
    FolderStamp folder_;
    int64_t listedat_ = 0;  // when the names were last listed, nanoseconds since the epoch
    bool listed_ = false;
    uint64_t generation_ = 0;
};

}  // namespace zr
