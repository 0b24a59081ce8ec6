#pragma once
// A read-only selection over one dBASE file: all its visible cards, or those where a named field
// (or any of several) contains a text, in the file's order. Path and criterion are plain values.
// Every opening applies the layout check of the declared fields. The rows are fixed when the
// selection opens: cards appended to the file later are not part of it.
#include "platform/data/Dataset.h"

#include <QStringList>

namespace zuk {

class Selection : public Dataset {
    Q_OBJECT
public:
    explicit Selection(QObject* parent = nullptr);
    ~Selection() override;

    void setFileName(const QString& path);      // refused while open
    QString fileName() const { return m_fileName; }

    // Keeps the cards where at least one of `fields` contains `text` anywhere (every character
    // stands for itself). An empty text or an empty list keeps every card. Dates are tested in
    // their display form dd/MM/yyyy, numbers in theirs. Takes effect at the next opening; an unknown
    // field name makes that opening fail with "Champ '%s' non trouvé".
    void setCriterion(const QStringList& fields, const QString& text,
                      Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    void clearCriterion();
    QStringList criterionFields() const { return m_fields; }
    QString criterionText() const { return m_text; }
    Qt::CaseSensitivity criterionCase() const { return m_case; }

    // append() and edit() refuse; deleteRecord() drops the card from the selection only.
    bool isReadOnly() const override { return true; }

protected:
    std::unique_ptr<DbfFile> openFile() override;
    std::optional<std::vector<quint32>> buildRows() override;
    void deleteRow(quint32 row) override;

private:
    QString m_fileName;
    QStringList m_fields;
    QString m_text;
    Qt::CaseSensitivity m_case = Qt::CaseInsensitive;
};

} // namespace zuk
