/*
 * Checks that showHelp() passes the help file and a context number to a viewer, that it shows a
 * message box when it cannot, and that F1 finds the context of a widget or of its parent. The
 * viewer installed by recordViewer() only stores its arguments and gives a fixed answer. Viewer
 * and help file are settings of the whole program, so each test sets both before it asks for help.
 */
#include "platform/app/Help.h"

#include "BoxSeen.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct Viewed {
    QString path;
    // -1 means that the viewer has not been called; the tests use 1012 and 7 as real contexts.
    int context = -1;
};

// Records what the viewer was asked to show; `works` is what the viewer answers.
std::shared_ptr<Viewed> recordViewer(bool works = true)
{
    auto v = std::make_shared<Viewed>();
    // The lambda keeps its own reference to the record, so a viewer still installed after the test
    // does not write to freed memory.
    zuk::setHelpViewer([v, works](const QString& path, int context) {
        v->path = path;
        v->context = context;
        return works;
    });
    return v;
}

} // namespace

TEST(Help, OpensAnExistingHelpFileOrSaysItCannot)
{
    QTemporaryDir dir;
    testutil::writeFile(dir.filePath("zuk11v22.hlp"), "aide");
    // The rows give the file by a relative name, so the test works inside the temporary folder and
    // goes back at the end, before `dir` removes it.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    struct Row { const char* name; QString file; bool viewerWorks; bool opened; };
    const Row rows[] = {
        {"existing file", QStringLiteral("zuk11v22.hlp"), true, true},
        {"missing file", QStringLiteral("absent.hlp"), true, false},
        {"no viewer for it", QStringLiteral("zuk11v22.hlp"), false, false},
        {"no help file set", QString(), true, false},
    };
    for (const Row& r : rows) {
        auto viewed = recordViewer(r.viewerWorks);
        zuk::setHelpFile(r.file);
        std::shared_ptr<BoxSeen> seen;
        // Only the failing rows prepare for a box, so no answer is left waiting for a box that
        // does not come.
        if (!r.opened)
            seen = expectBox();
        zuk::showHelp(1012);
        if (r.opened) {
            EXPECT_EQ(viewed->path, QDir(dir.path()).absoluteFilePath(r.file)) << r.name;
            EXPECT_EQ(viewed->context, 1012) << r.name;
        } else {
            ASSERT_TRUE(seen->shown) << r.name;
            EXPECT_TRUE(seen->text.contains(QStringLiteral("aide"))) << r.name << " " << seen->text.toStdString();
        }
    }
    QDir::setCurrent(previous);
}

TEST(Help, F1ShowsTheContextOfTheNearestWidget)
{
    QTemporaryDir dir;
    zuk::setHelpFile(testutil::writeFile(dir.filePath("aide.hlp"), "aide"));
    auto viewed = recordViewer();

    QWidget page;
    auto* outer = new QLineEdit(&page);
    auto* inner = new QLineEdit(&page);
    new QVBoxLayout(&page);
    page.layout()->addWidget(outer);
    page.layout()->addWidget(inner);
    zuk::setHelpContext(&page, 1012);
    zuk::setHelpContext(inner, 7);

    // `outer` has no context of its own, so the one of its parent, the page, applies.
    QTest::keyClick(outer, Qt::Key_F1);
    EXPECT_EQ(viewed->context, 1012) << "from the page";
    QTest::keyClick(inner, Qt::Key_F1);
    EXPECT_EQ(viewed->context, 7) << "its own context first";

    // Back to "not called", so a viewer call caused by the A key would show; the letter itself
    // must still reach the edit.
    viewed->context = -1;
    QTest::keyClick(outer, Qt::Key_A);
    EXPECT_EQ(viewed->context, -1);
    EXPECT_EQ(outer->text(), QStringLiteral("a"));
}
