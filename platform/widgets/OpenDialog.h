#pragma once
// The open-file dialog of the windows: title and filter set before each use, the file name last
// chosen offered again. It shows Qt's own dialog (never the desktop's), so that tests can answer it.
// Like the old dialogs, it accepts a name that does not exist: opening it is the caller's business.
// To answer it from a test, type the path into the dialog's name box (the QLineEdit named
// "fileNameEdit") and accept: QFileDialog::selectFile() leaves that box alone while it has the focus.
#include <QObject>
#include <QStringList>

namespace zuk {

class OpenDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
public:
    // The dialog opens over `parent` when it is a widget.
    explicit OpenDialog(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // Filters in the old form, descriptions and patterns alternating after bars:
    // "Les élèves|*.dbf" or "Textes|*.txt;*.asc|Tous|*.*".
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Shows the dialog; true when the user chose a file, which fileName() then gives.
    bool execute();

    // The old filter form as Qt's name filters: "Les élèves|*.dbf" → "Les élèves (*.dbf *.DBF)",
    // each pattern in its written, capital and small forms, "*.*" as every file.
    static QStringList nameFilters(const QString& filter);

private:
    QString m_title;
    QString m_filter;
    QString m_fileName;
};

} // namespace zuk
