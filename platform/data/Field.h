#pragma once
// One field of a dataset's current card: its value, its display and edit texts, and setters that
// convert and check the value against the column before it reaches the card.
#include <QDate>
#include <QString>
#include <QVariant>

namespace zuk {

class Dataset;

// What a field holds (same order as zuk::ColumnKind).
enum class FieldKind { Text, Int16, Int32, Float, Date, Bool };

// A declared field: name, kind and, for Text, the width in characters.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;
};

// A field belongs to its dataset and lives as long as it. Declared fields exist before the dataset
// opens, so controls may bind to them at once; a dataset without declarations makes new fields at
// each opening, and those of an earlier opening (or earlier declarations) stay valid objects that
// read as null and refuse writes: controls look their field up by name again when the dataset opens.
//
// Reads give the current card's value; on a closed or empty dataset every field reads as null.
// Writes need the dataset in edit or insert state; a value that the field or its column cannot hold
// throws and leaves the card unchanged, so a card is always valid when it is posted.
class Field {
public:
    QString name() const { return m_def.name; }
    FieldKind kind() const { return m_def.kind; }
    int size() const { return m_def.size; }     // width of a Text field, 0 for other kinds
    int index() const { return m_index; }       // position in the dataset
    Dataset* dataSet() const { return m_dataset; }

    bool isNull() const;
    // QString (Text), int (Int16, Int32), double (Float), QDate (Date), bool (Bool); null QVariant
    // for null. Throws DatabaseError when the stored number does not fit the field's kind.
    QVariant value() const;

    // Text forms: numbers without grouping and "," as decimal separator (a whole Float shows
    // without decimals), dates dd/MM/yyyy, "Vrai"/"Faux", empty for null. Display and edit texts
    // are the same; they never throw (a number out of the kind's range shows as stored).
    QString displayText() const;
    QString editText() const;
    QString asString() const;

    // Null reads as 0, empty date, false. A Text field converts its text with the platform's
    // conversions (ConvertError on bad text); a Float read as an integer is rounded.
    double asFloat() const;
    int asInteger() const;
    QDate asDate() const;
    bool asBoolean() const;

    // Empty text sets null for every kind but Text. Numbers and dates go through zuk::strToInt,
    // strToFloat and strToDate (ConvertError). An Int16 refuses values outside -32768..32767, a
    // number more decimals than its column holds, and a Text more characters than its width
    // (DatabaseError): nothing is ever cut, rounded or wrapped.
    void setAsString(const QString& text);
    void setAsFloat(double value);
    void setAsInteger(int value);
    void setAsDate(const QDate& value);
    void setAsBoolean(bool value);
    void setValue(const QVariant& value); // null QVariant clears
    void clear();

private:
    friend class Dataset;
    Field(Dataset* dataset, FieldDef def, int index) : m_dataset(dataset), m_def(std::move(def)), m_index(index) {}
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset* m_dataset;
    FieldDef m_def;
    int m_index;
    int m_column = -1; // column of the open file
};

} // namespace zuk
