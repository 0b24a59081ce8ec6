#pragma once
// A dBASE table opened by full path, shared or exclusive, in physical order or in the order of
// one field (computed in memory: text in French collation, numbers and dates by value, null first,
// ties in physical order), with the exact-match key search on that field.
#include "platform/data/Dataset.h"

namespace zuk {

class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    void setFileName(const QString& path);      // refused while open
    QString fileName() const { return m_fileName; }
    void setExclusive(bool exclusive);          // refused while open
    bool exclusive() const { return m_exclusive; }
    void setReadOnly(bool readOnly);            // refused while open
    bool isReadOnly() const override { return m_readOnly; }

    // One field name, or empty for physical order. On an open table the order is rebuilt at once
    // and the current card stays current; an unknown name throws "Champ '%s' non trouvé".
    void setIndexFieldNames(const QString& fieldName);
    QString indexFieldNames() const { return m_indexField; }

    // Looks for the first card, in index order, whose index field equals `key` exactly (text to the
    // field's kind as setAsString converts it; no prefix match). Found: it becomes current and the
    // result is true. Not found: the current card stays, false. Throws without an index field.
    bool findKey(const QString& key);

    // Flushes the file to disk (also done on close).
    void flush();
    // How long a write waits for another process's write lock (the engine's default when < 0).
    void setLockTimeout(int ms);

protected:
    std::unique_ptr<DbfFile> openFile() override;
    std::optional<std::vector<quint32>> buildRows() override;
    qint64 placePostedRow(quint32 row, bool appended) override;
    bool rebuildsRowsOnRefresh() const override { return true; }

private:
    int indexColumn() const;

    QString m_fileName;
    QString m_indexField;
    bool m_exclusive = false;
    bool m_readOnly = false;
    int m_lockTimeout = -1;
};

} // namespace zuk
