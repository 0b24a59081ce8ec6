/*
 * Checks which notifications a Table sends for each operation, and that a DataSource passes them
 * on in the same order. Log turns the signals into words; the tests run an operation and compare
 * the words that take() hands over. The fixture prepares a table on a file of two book cards but
 * leaves it closed, so a test can connect its listeners before the opening and log that as well.
 */
#include "DataFixtures.h"

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

namespace {

using namespace datatest;
using zuk::DatasetState;
using zuk::Table;

// Writes each notification as one word, so a sequence of operations reads as a list.
struct Log : QObject {
    QStringList lines;
    // Serves both Table and DataSource; it needs only a class that has the five signals connected
    // here.
    template <class Source>
    void follow(Source* s)
    {
        connect(s, &Source::activeChanged, this, [this](bool open) { lines << (open ? "opened" : "closed"); });
        connect(s, &Source::stateChanged, this, [this](DatasetState st) {
            // Indexed by the value of the state, so the words must stay in the order of
            // DatasetState.
            const char* names[] = {"inactive", "browse", "edit", "insert"};
            lines << names[int(st)];
        });
        connect(s, &Source::currentChanged, this, [this] { lines << "current"; });
        connect(s, &Source::fieldChanged, this, [this](zuk::Field* f) { lines << "field " + f->name(); });
        connect(s, &Source::aboutToPost, this, [this] { lines << "aboutToPost"; });
    }
    // Empties the list as it returns it, so each step is compared without the words of the steps
    // before.
    QStringList take() { return std::exchange(lines, {}); }
};

class Notifications : public DataTest {
protected:
    void SetUp() override
    {
        m_table.setFileName(makeBooks({book(1, "UN"), book(2, "DEUX")}));
        m_table.setDeclaredFields(bookFields());
    }
    Table m_table;
};

TEST_F(Notifications, EachOperationTellsWhatChanged)
{
    // One log listens to the table and the other to the source, so a signal lost, doubled or moved
    // on the way shows as a difference between them.
    zuk::DataSource source(&m_table);
    Log direct, forwarded;
    direct.follow(&m_table);
    forwarded.follow(&source);
    // Each step starts from the state left by the one before, so their order matters. With two
    // cards, the first next() reaches card 2, the second runs into the end and the third has
    // nothing left to change. On post(), aboutToPost comes before the state goes back to browse,
    // while the fields can still be written.
    const std::pair<std::function<void()>, QStringList> steps[] = {
        {[&] { m_table.open(); }, {"opened", "browse", "current"}},
        {[&] { m_table.next(); }, {"current"}},
        {[&] { m_table.next(); }, {"current"}},  // eof raised, same card
        {[&] { m_table.next(); }, {}},           // nothing changes
        {[&] { m_table.append(); }, {"insert", "current"}},
        {[&] { m_table.fieldByName("TITRE")->setAsString("TROIS"); }, {"field TITRE"}},
        {[&] { m_table.post(); }, {"aboutToPost", "browse", "current"}},
        {[&] { m_table.edit(); }, {"edit", "current"}},
        {[&] { m_table.cancel(); }, {"browse", "current"}},
        {[&] { m_table.deleteRecord(); }, {"current"}},
        {[&] { m_table.close(); }, {"inactive", "closed", "current"}},
    };
    for (const auto& [op, expected] : steps) {
        op();
        EXPECT_EQ(direct.take(), expected);
        EXPECT_EQ(forwarded.take(), expected);
    }
}

// With controls disabled, a run of cards tells the controls nothing but aboutToPost; the last
// enableControls() tells them the state and the card once.
TEST_F(Notifications, DisabledControlsHearOnlyAboutToPostUntilEnabled)
{
    zuk::DataSource source(&m_table);
    Log log;
    log.follow(&source);
    // Disabling is counted: after two disableControls() the first enableControls() says nothing,
    // and the second reports the state and the card once, whatever happened in between. A surplus
    // enable is not saved up, since the disable in the last step still takes effect. Closing is
    // told even then.
    const std::pair<std::function<void()>, QStringList> steps[] = {
        {[&] { m_table.open(); }, {"opened", "browse", "current"}},
        {[&] { m_table.disableControls(); }, {}},
        {[&] { m_table.disableControls(); }, {}},
        {[&] { m_table.next(); }, {}},
        {[&] { m_table.appendCard([&] { m_table.fieldByName("TITRE")->setAsString("TROIS"); }); }, {"aboutToPost"}},
        {[&] { m_table.last(); m_table.deleteRecord(); }, {}},
        {[&] { m_table.enableControls(); }, {}},  // still disabled once
        {[&] { m_table.enableControls(); }, {"browse", "current"}},
        {[&] { m_table.enableControls(); }, {}},  // more enables than disables change nothing
        {[&] { m_table.next(); }, {"current"}},
        {[&] { m_table.disableControls(); m_table.close(); }, {"inactive", "closed", "current"}}, // always told
    };
    for (const auto& [op, expected] : steps) {
        op();
        EXPECT_EQ(log.take(), expected);
    }
    // Closing the table does not enable the controls again.
    EXPECT_TRUE(m_table.controlsDisabled());
}

// An editor holding typed text writes it when the card is posted, also by a move.
TEST_F(Notifications, EditorsWriteTheirTextBeforePost)
{
    zuk::DataSource source(&m_table);
    QString pending;
    // Plays the part of an edit control: the typed text waits in `pending` and enters the field
    // only when the post is announced.
    QObject::connect(&source, &zuk::DataSource::aboutToPost, [&] {
        // Emptied as it is written, so a later post does not write the same text into another
        // card.
        if (!pending.isEmpty())
            m_table.fieldByName("TITRE")->setAsString(std::exchange(pending, {}));
    });
    m_table.open();
    m_table.append();
    pending = "TAPE";
    m_table.post();
    EXPECT_EQ(m_table.fieldByName("TITRE")->asString(), QStringLiteral("TAPE"));
    m_table.first();
    m_table.edit();
    pending = "RETAPE";
    m_table.next(); // the edit counts as changed once the editor wrote it
    // next() has posted the edit and moved on to card 2, so the test returns to card 1 to read it.
    m_table.first();
    EXPECT_EQ(m_table.fieldByName("TITRE")->asString(), QStringLiteral("RETAPE"));
}

TEST_F(Notifications, SourceFollowsOnlyItsDataset)
{
    Table other;
    zuk::DataSource source;
    int changes = 0;
    QObject::connect(&source, &zuk::DataSource::dataSetChanged, [&] { ++changes; });
    Log log;
    log.follow(&source);
    // A source without a dataset answers Inactive.
    EXPECT_EQ(source.state(), DatasetState::Inactive);
    source.setDataSet(&other);
    // Replaces `other` directly, with no null dataset in between; the source must let go of the
    // old table by itself.
    source.setDataSet(&m_table);
    EXPECT_EQ(changes, 2);
    m_table.open();
    EXPECT_EQ(source.state(), DatasetState::Browse);
    // Drops the words from the opening of m_table, so anything logged from here on could only come
    // from `other`.
    log.take();
    other.setFileName(m_table.fileName());
    other.open();
    EXPECT_EQ(log.take(), QStringList());
}

} // namespace
