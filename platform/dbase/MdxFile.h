#pragma once
// A table's production index (.mdx): the header, the tag table and one B-tree per tag, read
// and kept current key by key, or rebuilt whole from the table's records.
//
// Nodes are read from the file when needed, into a cache of bounded size; a walk of a whole
// tag keeps none of them. The nodes a run of changes alters are written when it ends, or
// earlier when many wait.
//
// Upkeep record. Our writers keep a record of their own in bytes 48-59 of the file header, which
// the format leaves zero (other writers keep them zero or as they were):
//   48-51  runs of changes begun by our writers (each write-lock hold that changes the index);
//   52-55  cards of the table the index held when the last run ended;
//   56-59  "ZKIW" from before a card is written until its keys are, "ZKIC" once a run has ended.
// Opening for writing, under the table's write lock, takes the index as current, with no walk,
// when the state is "ZKIC", the table holds the cards recorded (or a few more, whose keys every
// tag holds), the table was not written on a later day than the index, and every tag holds the
// last card's keys; each later write-lock hold that writes first checks the state, the cards
// and the date, and does as an opening when they do not match. Otherwise (a file of other writers, a write of ours interrupted between a card and its keys,
// a writer that ignores the index) every tag is walked and compared with the records, and the
// index is rebuilt when they differ. A writer killed in a run leaves "ZKIW", whatever of its
// nodes it had not written yet: the next writer repairs. Another of our processes is seen
// through the count of runs; other programs through the size, the page count and the roots
// they change (a leaf that another program changes in place while we hold cached is not seen).
#include "platform/dbase/MdxKey.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zuk {

// A column of the table, as the index computes keys from a raw record.
struct MdxColumn {
    QString name;
    char type = 'C';
    int offset = 0; // in the raw record; the deletion flag is byte 0
    int length = 0;
};

// A tag to create: an index on one column.
struct MdxTagDef {
    QString name; // upper case, at most 10 characters
    QString field;
    bool descending = false;
    bool unique = false;
};

struct MdxEntry {
    uint32_t record = 0;
    QByteArray key;
};

class MdxFile {
public:
    // Raw record (deletion flag included) of a record number, 1-based.
    using RecordSource = std::function<QByteArray(uint32_t record)>;

    struct Tag {
        QString name;
        QString expression;
        char keyType = 'C';
        int keyLength = 0;
        bool descending = false;
        bool unique = false;
        int column = -1;
        uint32_t headerPage = 0;
        uint32_t root = 0;
        int item = 0;    // bytes per node entry
        int maxKeys = 0; // keys per node
        MdxKeyOrder order;
    };

    // Opens the index at `path` for a table with these columns and language driver and checks
    // that we can keep it exactly; otherwise throws DatabaseError saying why (other version,
    // expression that is not a field name, unknown language driver, damaged file).
    MdxFile(const QString& path, QList<MdxColumn> columns, uint8_t languageDriver, bool forWriting);
    ~MdxFile();
    MdxFile(const MdxFile&) = delete;
    MdxFile& operator=(const MdxFile&) = delete;

    // Writes a new index with these tags for the records, then renames it over `path`.
    static void create(const QString& path, const QList<MdxColumn>& columns, uint8_t languageDriver,
                       const QList<MdxTagDef>& tags, uint32_t recordCount, const RecordSource& records);

    const QString& path() const { return m_path; }
    int tagCount() const { return int(m_tags.size()); }
    const Tag& tag(int i) const { return m_tags[size_t(i)]; }
    int tagIndex(const QString& name) const;

    QByteArray keyOf(int tag, const QByteArray& record) const;

    // Rereads the header and drops the cached nodes when another process changed the file
    // since our last run of changes; called under the table's write lock.
    void refresh();

    struct Upkeep {
        bool known = false;   // our writers left their record
        bool writing = false; // a run of changes of ours did not end
        uint32_t records = 0; // cards held when the last run ended
        QDate stamp;          // last update of the index
    };
    Upkeep upkeep() const;
    // A run of changes: begun before the first card is written, ended once its keys are. The
    // index is stamped today, or with the table's date when that is later (a wrong clock).
    void beginChanges();
    void endChanges(uint32_t records, const QDate& tableDate);
    // Adds a record's key; `highest` says no record of the tag has a greater number.
    // A UNIQUE tag keeps the lower record of a key.
    void insert(int tag, const QByteArray& key, uint32_t record, bool highest = false);
    // Removes a record's key; false when the tag does not hold it.
    bool remove(int tag, const QByteArray& key, uint32_t record);
    // The lowest record holding `key`, if any.
    std::optional<uint32_t> find(int tag, const QByteArray& key);
    // True when the tag holds this record under this key; `highest` says no record of the tag
    // has a greater number.
    bool contains(int tag, const QByteArray& key, uint32_t record, bool highest = false);
    // Every entry in stored order; throws DatabaseError on a damaged tree.
    QList<MdxEntry> entries(int tag);
    // Levels of the tag's tree, the root and the leaves included.
    int levels(int tag);
    // True when every tag that is not UNIQUE holds exactly `recordCount` keys, none past it.
    bool holdsRecords(uint32_t recordCount);
    // Rebuilds every tag from the records into a new file renamed over the old one.
    void rebuild(uint32_t recordCount, const RecordSource& records);
    // Writes the changed nodes and flushes the file to disk.
    void sync();

private:
    struct Node {
        uint32_t page = 0;
        int tag = -1;
        bool leaf = true;
        bool unwritten = false;    // changed since the file last had it
        std::vector<uint32_t> ptr; // leaf: records (n); interior: children (n + 1)
        QByteArray keys;           // n keys, keyLength bytes each
        QByteArray lastKey;        // interior: bytes kept in the last child's slot
        int count() const { return int(ptr.size()) - (leaf ? 0 : 1); }
    };
    struct Step {
        uint32_t page;
        int child;
    };

    void load();
    void readTags();
    void openFile();
    void closeFile();
    uint64_t fileSize() const;
    void mapHead();
    void unmapHead();
    QByteArray readAt(uint64_t offset, int length) const;
    void writeAt(uint64_t offset, const char* bytes, qsizetype length);
    void writeAt(uint64_t offset, const QByteArray& bytes);
    [[noreturn]] void damaged(const QString& what) const;

    Node& node(const Tag& t, uint32_t page);
    Node readNode(const Tag& t, uint32_t page) const;
    Node& keep(Node&& n);
    void trimCache();
    void encodeNode(const Tag& t, const Node& n, char* block) const;
    Node decodeNode(const Tag& t, uint32_t page, const QByteArray& block) const;
    bool blockInFile(uint32_t page) const;
    bool ownedBy(uint32_t page, int tag) const;
    void own(uint32_t page, uint8_t owner);
    int compareEntry(const Tag& t, const char* keyA, uint32_t recA, const char* keyB, uint32_t recB) const;
    uint32_t greatestRecord(const Tag& t, uint32_t page, int depth);
    Node& descend(const Tag& t, const char* key, uint32_t record, std::vector<Step>& path, int& pos);
    void splitUp(Tag& t, Node* full, std::vector<Step>& path);
    void fixGreatest(const Tag& t, std::vector<Step> path, QByteArray greatest);
    void removeChild(Tag& t, std::vector<Step>& path);
    uint32_t allocate();
    void touch(const Node& n);
    void writeChanges(Tag& t);
    void flush();
    void walk(const Tag& t, uint32_t page, int depth, QList<MdxEntry>& out, std::vector<bool>& seen);

    static QByteArray buildFile(QByteArray header, std::vector<QByteArray> tagHeaders,
                                const std::vector<Tag>& tags, const QList<MdxColumn>& columns,
                                uint32_t recordCount, const RecordSource& records);
    static void replaceFile(const QString& path, const QByteArray& content);

    QString m_path;
    QList<MdxColumn> m_columns;
    uint8_t m_languageDriver = 0;
    bool m_forWriting = false;
    int m_fd = -1;
    uint64_t m_size = 0; // of the file
    char* m_head = nullptr; // the first m_headSpan bytes of the file, mapped
    uint64_t m_headSpan = 0;
    bool m_loaded = false;

    QByteArray m_header; // pages 0-3
    std::vector<QByteArray> m_tagHeaders;
    std::vector<Tag> m_tags;
    int m_blockLength = 1024;
    int m_pagesPerBlock = 2;
    uint32_t m_pageCount = 0;

    std::unordered_map<uint32_t, std::unique_ptr<Node>> m_nodes; // parsed nodes by page
    std::unordered_map<uint32_t, uint8_t> m_owner;               // what pages were read as
    QByteArray m_block;                                          // nodes being written
    std::vector<uint32_t> m_dirty;
    std::vector<uint32_t> m_fresh; // pages allocated by the operation in progress
    std::vector<uint32_t> m_newBlocks, m_changedBlocks; // changed nodes not yet written
    std::vector<bool> m_changedTags;                    // tag headers not yet written
};

} // namespace zuk
