/*
 * Writes a complete sample suite to disk: two school library bases as dBASE tables, text files
 * with the import base's cards, a background picture and the settings file. makeBase builds the
 * cards in memory from a seeded generator, lending books to pupils before the pupil cards are
 * final; writeBase then stores the tables. The import base is kept in memory as well, so its text
 * files repeat the cards of its tables. Failures to create a folder or file are thrown as
 * zuk::InOutError, and files already written stay behind.
 */
#include "demo/DemoSuite.h"

#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxKeeper.h"
#include "platform/profile/Cp1252.h"
#include "suite/Layouts.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QVariantList>
#include <random>

namespace demo {

namespace {

using suite::CardTable;

// Entries of these lists must exist in Windows 1252, the encoding of the text files. It includes
// the ligatures œ and Œ, which Latin-1 lacks.
const QStringList kNoms = {
    "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand", "Leroy", "Moreau",
    "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David", "Bertrand", "Roux", "Vincent", "Fournier",
    "Morel", "Girard", "André", "Mercier", "Dupont", "Lambert", "Bonnet", "François", "Martinez", "Légaré",
    "Cœurdevey", "Lœillet", "Bénard", "Hervé", "Besançon", "Nöel-Ravel", "Gaël-Hubert", "Périgord",
};
const QStringList kPrenoms = {
    "Léa", "Chloé", "Zoé", "Inès", "Anaïs", "Lætitia", "Gaëlle", "Maëlys", "Noémie", "Clémence", "Hélène",
    "Océane", "Lucas", "Hugo", "Théo", "Noël", "Benoît", "Jérôme", "Raphaël", "Timothée", "Mathéo", "Loïc",
    "Joël", "Gaëtan", "Élodie", "Éloïse", "Aurélien", "Rémi", "Cécile", "Anaëlle",
};
const QStringList kClasses = {"CP", "CE1", "CE2", "CM1", "CM2", "CP-CE1", "CE2-CM1", "CLIS"};

const QStringList kTitleStarts = {
    "LE SECRET DE", "LA FORÊT DE", "LE CŒUR DE", "LES ÉTOILES DE", "LE VOYAGE DE", "LA MAISON DE",
    "LE TRÉSOR DE", "L'ÎLE DE", "LES ŒUFS DE", "LA SŒUR DE", "LE CHÂTEAU DE", "LES LOUPS DE",
    "LE PETIT MONDE DE", "LA NUIT DE", "LE JARDIN DE", "L'ÉCOLE DE",
};
const QStringList kTitleEnds = {
    "MADAME LUNE", "L'OURS BRUN", "PAPI JULES", "LA MER", "NOËL", "LA SORCIÈRE", "L'ÉTÉ", "LA RIVIÈRE",
    "CAPUCINE", "MONSIEUR HIBOU", "LA MONTAGNE", "L'ÉCUREUIL", "ZOÉ", "LA PRAIRIE", "LA FÉE VERTE",
};
const QStringList kAuteurs = {
    "LAMBERT C.", "DUVAL M.", "FÉRON A.", "LECŒUR P.", "ROCHE É.", "MARCEAU J.", "BRÛLÉ N.", "GIRAUD S.",
    "NOËL F.", "PERRAULT", "ANDRÉ B.", "DESNOS R.", "CHÉRON L.", "BOËL M.",
};
const QStringList kEditeurs = {"ÉCOLE DES LOISIRS", "NATHAN", "GALLIMARD JEUNESSE", "MILAN", "CASTERMAN",
                               "BAYARD", "HACHETTE", "FLAMMARION", "ÉDITIONS DU LIÈVRE"};
const QStringList kGenres = {"ROM", "DOC", "CON", "POE", "BD", "ALB", "THE"};
const QStringList kNiveaux = {"CP", "CE1", "CE2", "CM1", "CM2", "TOUS"};
// Must keep at least four entries, since makeBase takes four different ones for each book.
const QStringList kMotsCles = {"ANIMAUX", "AMITIÉ", "FORÊT", "MER", "NOËL", "ÉCOLE", "FAMILLE", "AVENTURE",
                               "SORCIÈRE", "CHÂTEAU", "ŒUFS", "HIVER", "ÉTÉ", "LOUP", "VOYAGE", "PEUR"};
const QStringList kEtats = {"NEUF", "BON", "USAGÉ", "ABÎMÉ"};
const QStringList kSeries = {"BT", "BTJ", "BT2", "SBT", "DOC", "FICHE"};
const QStringList kSujets = {"VOLCANS", "CHÂTEAUX FORTS", "ŒUFS ET POUSSINS", "LA MÉTÉO", "LES ABEILLES",
                             "LE MOYEN ÂGE", "LA FORÊT", "LES DINOSAURES", "LE CORPS HUMAIN", "LA PRÉHISTOIRE",
                             "LES ÉNERGIES", "LE CŒUR", "LES RIVIÈRES", "L'EAU", "LES PLANÈTES", "LE PAIN"};

// Random choices from one generator. Each draw advances it, so adding or moving a call changes the
// cards that follow, even with the same seed.
class Cards {
public:
    explicit Cards(unsigned seed) : m_random(seed) {}

    const QString& pick(const QStringList& list) { return list[int(m_random() % list.size())]; }
    // Both ends are included: between(8, 16) takes the remainder by 9, 0..8, and adds 8. `high`
    // must not be below `low`.
    int between(int low, int high) { return low + int(m_random() % unsigned(high - low + 1)); }
    // `n` different entries of the list.
    QStringList distinct(const QStringList& list, int n)
    {
        QStringList left = list, out;
        // Picked entries leave the working copy, so none comes twice. Asking for more than the
        // list holds returns the whole list, shuffled.
        while (out.size() < n && !left.isEmpty())
            out.append(left.takeAt(between(0, int(left.size()) - 1)));
        return out;
    }

private:
    std::mt19937 m_random;
};

// The number is kept apart as an integer because the card itself holds it as a double.
struct Book {
    int number;
    QVariantList values;
};
// Entries 4 to 7 of the values are the loan slots, null while free.
struct Pupil {
    int number;
    QVariantList values;
};

void ensureDir(const QString& path)
{
    // mkpath also succeeds when the folder is already there, so an existing one is no error.
    if (!QDir().mkpath(path))
        throw zuk::InOutError(QStringLiteral("Impossible de créer le dossier '%1'").arg(path));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Existing files are never overwritten; the caller gets an exception instead.
    if (QFile::exists(path))
        throw zuk::InOutError(QStringLiteral("Le fichier '%1' existe déjà").arg(path));
    QFile file(path);
    // A short write counts as a failure too, not just a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw zuk::InOutError(QStringLiteral("Impossible d'écrire le fichier '%1'").arg(path));
}

// Lines joined with CR LF, in Windows 1252.
QByteArray textFile(const QStringList& lines)
{
    // The last line ends with CR LF as well, so an empty list still gives one line break.
    return *zuk::toCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void writeTable(CardTable table, const QString& path, const QList<QVariantList>& cards)
{
    // The empty table has to exist before it can be opened; the cards are then appended in one
    // batch. Their values must follow the table's field order.
    suite::createTable(table, path);
    zuk::DbfFile file;
    file.open(path, zuk::DbfFile::OpenMode::Exclusive);
    file.beginBatch();
    for (const QVariantList& card : cards)
        file.appendRecord(card);
    file.endBatch();
    // The index is built from the path, so the table is complete and closed by then.
    file.close();
    // A real base's books and documents carry a production index that the suite's other programs read.
    const auto tags = suite::tableIndexTags(table);
    if (!tags.isEmpty())
        zuk::createProductionIndex(path, tags);
}

uint32_t rgb(int r, int g, int b)
{
    // Red lies in the lowest byte, the layout the settings file describes: rgb(32, 40, 96) is 32 +
    // 10240 + 6291456 = 6301728.
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// A base's four tables, and the same cards as lines for the text files.
struct Base {
    QList<QVariantList> livres, eleves, documents, prets;
};

// Numbers run upwards from the three given first values, without gaps. The order of the steps
// matters: loans need finished books and pupils, and pupil cards are stored only after the loans.
Base makeBase(const Counts& counts, unsigned seed, int firstBook, int firstPupil, int firstDoc)
{
    Cards c(seed);
    Base base;
    QList<Book> books;
    for (int i = 0; i < counts.livres; ++i) {
        const int number = firstBook + i;
        const QString title = c.pick(kTitleStarts) + u' ' + c.pick(kTitleEnds);
        const QStringList words = c.distinct(kMotsCles, 4);
        // The positions are used again for loans and text files. The third keyword is missing on
        // every third card, the fourth present only on every fifth, and every seventh has DON for
        // a year: card 0 has no third keyword, a fourth one, and DON.
        QVariantList v = {double(number), title, c.pick(kAuteurs), c.pick(kEditeurs), c.pick(kGenres),
                          c.pick(kNiveaux), words[0], words[1],
                          i % 3 ? QVariant(words[2]) : QVariant(), i % 5 ? QVariant() : QVariant(words[3]),
                          c.pick(kEtats), i % 7 ? QVariant(QString::number(c.between(1995, 2026))) : QVariant(QStringLiteral("DON"))};
        books.append({number, v});
        base.livres.append(v);
    }
    QList<Pupil> pupils;
    for (int i = 0; i < counts.eleves; ++i) {
        const int number = firstPupil + i;
        // The four nulls are the loan slots, filled further down.
        QVariantList v = {number, c.pick(kNoms), c.pick(kPrenoms), c.pick(kClasses), QVariant(), QVariant(), QVariant(), QVariant()};
        pupils.append({number, v});
    }
    for (int i = 0; i < counts.documents; ++i)
        base.documents.append({double(firstDoc + i), c.pick(kSeries), QString::number(c.between(1, 1200)),
                               QString::number(c.between(1000, 9999)), c.pick(kSujets),
                               QString::number(c.between(1000, 9999)), QString::number(c.between(10000, 99999))});

    // Loans: each lent book once, to a pupil with room among LIVRE1..LIVRE4.
    const QDate start(2026, 9, 7);
    // Does nothing without books or pupils. Books are taken in order, starting over after the
    // last, so a loan count up to the number of books lends each at most once.
    for (int i = 0; i < counts.prets && !books.isEmpty() && !pupils.isEmpty(); ++i) {
        Pupil& pupil = pupils[c.between(0, int(pupils.size()) - 1)];
        int slot = 4;
        // Finds the first free slot; 8 means that the pupil already has four books.
        while (slot < 8 && !pupil.values[slot].isNull())
            ++slot;
        const Book& book = books[i % books.size()];
        // The turn is lost, and its book is passed over too, so there may be fewer loans than
        // asked for.
        if (slot == 8)
            continue;
        // The same number goes on the pupil's card and into the loan record, which keeps the two
        // tables in agreement.
        pupil.values[slot] = QString::number(book.number);
        const QDate when = start.addDays(c.between(0, 100));
        // Pupil and book details are copied into the loan, with the title cut to 30 characters.
        // The term is 14 for three of the four draws and 21 for the fourth; the time is padded, as
        // in 08:05.
        base.prets.append({pupil.number, pupil.values[1], pupil.values[2], pupil.values[3], QString::number(book.number),
                           book.values[4], book.values[1].toString().left(30), book.values[5], when,
                           c.between(0, 3) ? 14 : 21,
                           QStringLiteral("%1:%2").arg(c.between(8, 16), 2, 10, QChar(u'0')).arg(c.between(0, 59), 2, 10, QChar(u'0'))});
    }
    // Copied only now, because a copy taken before the loans would have empty slots.
    for (const Pupil& p : pupils)
        base.eleves.append(p.values);
    return base;
}

void writeBase(const QString& folder, const Base& base)
{
    ensureDir(folder);
    const QDir dir(folder);
    writeTable(CardTable::Livres, dir.filePath(suite::tableFileName(CardTable::Livres)), base.livres);
    writeTable(CardTable::Eleves, dir.filePath(suite::tableFileName(CardTable::Eleves)), base.eleves);
    writeTable(CardTable::Document, dir.filePath(suite::tableFileName(CardTable::Document)), base.documents);
    writeTable(CardTable::Lecteur, dir.filePath(suite::tableFileName(CardTable::Lecteur)), base.prets);
}

QString cell(const QVariant& v)
{
    // Numbers held as doubles are written as whole numbers, 101.0 as 101. A null value becomes an
    // empty cell, so the columns after it keep their place.
    if (v.typeId() == QMetaType::Double)
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

// Tab-separated lines of the chosen fields of each card.
QStringList lines(const QList<QVariantList>& cards, const QList<int>& fields)
{
    // The order of `fields` is the order of the columns: {1, 2, 3, 0} moves a pupil's number to
    // the end. Each index must exist in every card.
    QStringList out;
    for (const QVariantList& card : cards) {
        QStringList cells;
        for (int f : fields)
            cells.append(cell(card[f]));
        out.append(cells.join(u'\t'));
    }
    return out;
}

void writeBackground(const QString& path)
{
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(QColor(238, 232, 214));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(226, 218, 196), 1));
    // The lines fall at 4, 12, up to 60. The next tile's first line comes 8 pixels after the last,
    // so the spacing holds across the seam.
    for (int y = 4; y < 64; y += 8)
        p.drawLine(0, y, 64, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 204, 178));
    p.drawEllipse(QPointF(16, 16), 3, 3);
    p.drawEllipse(QPointF(48, 48), 3, 3);
    // The painter must be finished before the image is saved.
    p.end();
    // The existence test comes first, so an existing picture is not overwritten.
    if (QFile::exists(path) || !tile.save(path, "BMP"))
        throw zuk::InOutError(QStringLiteral("Impossible d'écrire le fichier '%1'").arg(path));
}

// The value of Base must be a name listed under [Bases], and the folders there must match those
// that writeDemoSuite creates.
QString settings()
{
    const QStringList lines = {
        QStringLiteral("; Réglages de la suite"),
        QStringLiteral("; [General] Ecole : nom de l'école ; couleur1 texte, couleur2 fond, couleur3 boîtes,"),
        QStringLiteral(";   couleur4 grille (rouge + 256 × vert + 65536 × bleu) ; Base : nom de la base courante."),
        QStringLiteral("; [Bases] nom=dossier qui contient livres.dbf, eleves.dbf, document.dbf et lecteur.dbf"),
        QStringLiteral(";   (un dossier relatif part du dossier de la suite)."),
        QStringLiteral("[General]"),
        QStringLiteral("Ecole=École élémentaire Les Tilleuls"),
        QStringLiteral("couleur1=%1").arg(rgb(32, 40, 96)),
        QStringLiteral("couleur2=%1").arg(rgb(238, 232, 214)),
        QStringLiteral("couleur3=%1").arg(rgb(255, 253, 242)),
        QStringLiteral("couleur4=%1").arg(rgb(110, 160, 215)),
        QStringLiteral("Base=Démo"),
        QString(),
        QStringLiteral("[Bases]"),
        QStringLiteral("Démo=demo"),
        QStringLiteral("Import=import"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

void writeDemoSuite(const QString& dirPath, const Counts& main, const Counts& import)
{
    ensureDir(dirPath);
    const QDir dir(dirPath);
    // Tested before any table is written, so a folder that already holds a suite is left as it
    // was.
    if (QFile::exists(dir.filePath(QStringLiteral("ZUK2.INI"))))
        throw zuk::InOutError(QStringLiteral("Le dossier '%1' contient déjà une suite (ZUK2.INI)").arg(dirPath));

    // The demo base counts its books, pupils and documents from 1. The import base starts at 101,
    // 51 and 31, so numbers coincide once the demo has that many cards.
    writeBase(dir.filePath(QStringLiteral("demo")), makeBase(main, 2027, 1, 1, 1));
    // The import base's numbers overlap the demo's, as another school's would.
    const Base other = makeBase(import, 1789, 101, 51, 31);
    writeBase(dir.filePath(QStringLiteral("import")), other);
    const QDir importDir(dir.filePath(QStringLiteral("import")));
    // Text files: pupils as NOM, PRENOM, CLASSE, NUMERO; books in table order; documents as
    // NUMINVENT, SUJET, DOCUMENT, NUMERO, CODEMICRO, NIVEAUMIC.
    writeBytes(importDir.filePath(QStringLiteral("eleves.txt")), textFile(lines(other.eleves, {1, 2, 3, 0})));
    // All twelve fields in table order, with empty cells for missing keywords.
    writeBytes(importDir.filePath(QStringLiteral("livres.txt")),
               textFile(lines(other.livres, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})));
    // Puts the subject, field 4, right after the number and leaves out field 3.
    writeBytes(importDir.filePath(QStringLiteral("documents.txt")), textFile(lines(other.documents, {0, 4, 1, 2, 5, 6})));

    writeBackground(dir.filePath(QStringLiteral("Fond.bmp")));
    // Written last: if an earlier step throws, the folder has no settings file and does not count
    // as a suite in the test above.
    writeBytes(dir.filePath(QStringLiteral("ZUK2.INI")), *zuk::toCp1252(settings()));
}

} // namespace demo
