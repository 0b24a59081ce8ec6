/*
 * Runs a modal file dialog built afresh for each call from the stored title, filter and file name,
 * and stores the chosen path as the start of the next call.
 */
#include "platform/widgets/OpenDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace zuk {

OpenDialog::OpenDialog(QObject* parent) : QObject(parent) {}

QStringList OpenDialog::nameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes description and pattern two by two; a last description without its pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& written : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = written.trimmed();
            // Every name matches "*.*" on the old system, including names without a dot.
            for (const QString& form : {p == QLatin1String("*.*") ? QStringLiteral("*") : p, p.toUpper(), p.toLower()})
                if (!form.isEmpty() && form != QLatin1String("*.*") && !patterns.contains(form))
                    patterns << form;
        }
        // "Textes|*.txt;*.asc" gives "Textes (*.txt *.TXT *.asc *.ASC)"; a description whose
        // pattern part is empty gives no filter.
        if (!patterns.isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

bool OpenDialog::execute()
{
    QFileDialog dialog(qobject_cast<QWidget*>(parent()), m_title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!m_fileName.isEmpty()) {
        const QFileInfo last(m_fileName);
        // Reopens in the folder of the last file, with its name filled in.
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    // Reached after an accepted choice alone, so cancelling keeps the former name.
    m_fileName = chosen.first();
    return true;
}

} // namespace zuk
