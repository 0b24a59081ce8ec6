/*
 * Checks how TextFile reads card files: what ends a line or the file, how bytes become characters,
 * how long lines are cut, and what opening, closing and failing do to its state. A line ends at
 * CR, together with an LF right behind it, and Ctrl-Z ends the whole file. The fixture writes the
 * given bytes to a file in a temporary folder, and readAll() reads them back with the atEnd() and
 * readLine() loop that callers use.
 */
#include "platform/core/TextFile.h"
#include "platform/core/Exception.h"

#include "common/TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        // The name is the same for each call, so a new row takes the place of the previous one's
        // content.
        return testutil::writeFile(dir.filePath(QStringLiteral("cartes.txt")), bytes);
    }

    // Every line read while the file is not at its end.
    QStringList readAll(const QByteArray& bytes)
    {
        TextFile file;
        file.open(write(bytes));
        QStringList lines;
        while (!file.atEnd())
            lines << file.readLine();
        // Reading beyond the end gives an empty string and no exception; the exception is kept for
        // a file that is not open.
        EXPECT_EQ(file.readLine(), QString()) << "past the end";
        EXPECT_TRUE(file.atEnd());
        return lines;
    }

    QTemporaryDir dir;
};

// Pass `size` for text that contains a NUL: without it the QByteArray stops at the first one, and
// "a\0b" would become just "a".
QByteArray bytes(const char* text, qsizetype size = -1)
{
    return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

} // namespace

TEST_F(TextFileTest, SplitsLinesAsTheCardFilesNeed)
{
    struct Row { const char* name; QByteArray in; QStringList lines; };
    const QString nulLine = QString::fromUtf8("a\0b\tc", 5);
    // A line end closes a line and does not start another, so "un\rdeux\r" gives two lines, not
    // three. In "un\r\r\ndeux" the first CR ends "un", and the second one, with its LF, ends an
    // empty line. After Ctrl-Z nothing is read, not even complete lines.
    const Row rows[] = {
        {"CR", bytes("un\rdeux\r"), {"un", "deux"}},
        {"CR LF", bytes("un\r\ndeux\r\n"), {"un", "deux"}},
        {"mixed, last line unended", bytes("un\r\ndeux\rtrois"), {"un", "deux", "trois"}},
        {"LF alone is a character", bytes("un\ndeux\n"), {"un\ndeux\n"}},
        {"LF before CR stays in the line", bytes("un\n\rdeux"), {"un\n", "deux"}},
        {"blank line in the middle", bytes("un\r\n\r\ndeux\r\n"), {"un", "", "deux"}},
        {"CR CR LF", bytes("un\r\r\ndeux"), {"un", "", "deux"}},
        {"Ctrl-Z ends the file", bytes("un\r\ndeux\x1atrois\r\n"), {"un", "deux"}},
        {"Ctrl-Z first", bytes("\x1aun\r\n"), {}},
        {"Ctrl-Z after a line end", bytes("un\r\n\x1a"), {"un"}},
        {"empty file", QByteArray(), {}},
        {"tabs, blanks and NULs kept", bytes("a\0b\tc\r\n \t \r\n", 11), {nulLine, " \t "}},
        {"Windows 1252", bytes("\x80 \xe9\xe8 \x9c\r"), {QString::fromUtf8("€ éè œ")}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(readAll(r.in), r.lines) << r.name;
}

TEST_F(TextFileTest, KeepsTheFirst255CharactersOfALongLine)
{
    struct Row { const char* name; qsizetype length; };
    // 65535 puts the CR on the last byte of the reader's first chunk and its LF in the next one.
    const Row rows[] = {{"255", 255}, {"256", 256}, {"300", 300}, {"CR LF across chunks", 65535}, {"100000", 100000}};
    for (const Row& r : rows) {
        QByteArray in(r.length, 'x');
        // A different start shows which part of the line is kept: if the last characters were kept
        // instead of the first, "abcx" would not be found.
        in.replace(0, 3, "abc");
        in += "\r\nsuite";
        const QStringList lines = readAll(in);
        // Two lines exactly: the surplus of a long line is dropped and must not come back as
        // further lines.
        ASSERT_EQ(lines.size(), 2) << r.name;
        EXPECT_EQ(lines[0].size(), std::min<qsizetype>(r.length, TextFile::kMaxLine)) << r.name;
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("abcx"))) << r.name;
        EXPECT_EQ(lines[1], QStringLiteral("suite")) << r.name;
    }
}

TEST_F(TextFileTest, ReopeningStartsAgain)
{
    TextFile file;
    const QString path = write("un\r\ndeux\r\n");
    file.open(path);
    // Only one of the two lines is read before closing, so a position kept by mistake would give
    // "deux" after the next opening.
    EXPECT_EQ(file.readLine(), QStringLiteral("un"));
    file.close();
    EXPECT_FALSE(file.isOpen());
    file.open(path);
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.fileName(), path);
    EXPECT_EQ(file.readLine(), QStringLiteral("un"));
    file.open(path); // a second opening closes the first
    EXPECT_EQ(file.readLine(), QStringLiteral("un"));
}

TEST_F(TextFileTest, RefusesWorkWithoutAnOpenFile)
{
    TextFile file;
    EXPECT_THROW(file.readLine(), InOutError);
    EXPECT_THROW(file.atEnd(), InOutError);
    EXPECT_THROW(file.close(), InOutError);

    const QString missing = dir.filePath(QStringLiteral("absent.txt"));
    try {
        file.open(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le fichier '%1' n'existe pas").arg(missing));
    }
    EXPECT_FALSE(file.isOpen());
    // The name stays known after a failed opening, though the file does not count as open.
    EXPECT_EQ(file.fileName(), missing);
    // A folder exists, so a mere test for existence would let it through; it must be refused as
    // well.
    EXPECT_THROW(file.open(dir.path()), InOutError);
    EXPECT_FALSE(file.isOpen());

    // The failures above must not spoil the object: it can still open a good file. Once closed, it
    // refuses to read again, although a line was left.
    file.open(write("un\r\n"));
    file.close();
    EXPECT_THROW(file.readLine(), InOutError);
}
