// Property file: text form, value encodings, compression, damaged files and
// the form saver's sections.
#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"
#include "components/propsave/positionpropsave.h"
#include "components/propsave/valuecodec.h"
#include "support/scripted_modal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A missing or unreadable file gives the same empty array as an empty one, so a comparison with
// expected bytes fails. The file is opened without Text mode, so the \r\n pairs reach the
// comparison unchanged.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves this helper alone: the failure is recorded, but the calling test goes on. The
// file is closed when f goes out of scope, so a caller can load it straight away.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The output buffer holds 1 MiB. Longer text, or data that is not one whole zlib stream, makes
// uncompress fail, and the marker text then shows up in the failed comparison instead of a crash.
QByteArray inflate(const QByteArray& data) {
    QByteArray out(1 << 20, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK)
        return QByteArray("<inflate failed>");
    out.resize(qsizetype(size));
    return out;
}

// Each test gets a new fixture object and so its own empty directory. Objects local to a test body
// are destroyed before the fixture, so a TPropSaveFile that saves in its destructor still finds
// the directory.
class PropFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(PropFile, TextFormKeepsFirstWrittenOrderAndIgnoresCase) {
    TPropSaveFile file;
    file.LoadFile(path("a.ini"));
    file.WriteString("Second", "b", "1");
    file.WriteString("First", "x", "2");
    file.WriteString("second", "A", "3");
    file.WriteString("SECOND", "B", "4"); // replaces in place, keeps the first spelling
    ASSERT_TRUE(file.SaveFile());
    EXPECT_EQ(fileBytes(path("a.ini")), QByteArray("[Second]\r\nb=4\r\nA=3\r\n\r\n[First]\r\nx=2\r\n\r\n"));

    TPropSaveFile again;
    again.LoadFile(path("a.ini"));
    EXPECT_EQ(again.ReadString("SECOND", "a", "?"), "3");
    // The value "*" matches whatever the key holds, while a plain value must be equal: x holds 2,
    // so "x=2" finds First and "x=3" gives an empty name.
    EXPECT_EQ(again.GetSectionFromLine("B=*"), "Second");
    EXPECT_EQ(again.GetSectionFromLine("x=2"), "First");
    EXPECT_EQ(again.GetSectionFromLine("x=3"), "");
}

TEST_F(PropFile, ValueEncodings) {
    struct Case {
        const char* name;
        QVariant written;
        const char* stored;
        // ReadVariant is given a default of the type wanted back. The stored text cannot tell it:
        // "1" reads as true here because the default is a boolean.
        QVariant defaultForReading;
        QVariant readBack;
    };
    const QDateTime noon(QDate(2019, 6, 2), QTime(12, 5, 7));
    const QDateTime midnight(QDate(2019, 6, 2), QTime(0, 0));
    // A control character is stored as its decimal code between "_#" and "_": tab is 9, carriage
    // return 13, line feed 10. So "one\r\ntwo" becomes "one_#13__#10_two" and stays on one line of
    // the file.
    const Case cases[] = {
        {"integer", QVariant(-42), "-42", QVariant(0), QVariant(qint64(-42))},
        {"float uses comma", QVariant(2.5), "2,5", QVariant(0.0), QVariant(2.5)},
        {"date-time", QVariant(noon), "2019.06.02. 12:05:07", QVariant(QDateTime()), QVariant(noon)},
        {"midnight has no time", QVariant(midnight), "2019.06.02.", QVariant(QDateTime()),
         QVariant(midnight)},
        {"boolean", QVariant(true), "1", QVariant(false), QVariant(true)},
        {"tab", QVariant(QString("a\tb")), "a_#9_b", QVariant(QString()), QVariant(QString("a\tb"))},
        {"line breaks stay in one key", QVariant(QString("one\r\ntwo\n[x]\nk=v")),
         "one_#13__#10_two_#10_[x]_#10_k=v", QVariant(QString()), QVariant(QString("one\r\ntwo\n[x]\nk=v"))},
        {"accents", QVariant(QString::fromUtf8("őű")), "őű", QVariant(QString()),
         QVariant(QString::fromUtf8("őű"))},
    };
    TPropSaveFile file;
    file.LoadFile(path("v.ini"));
    // This key is written before the cases and checked after the reload, to show that no value
    // spilled over into its neighbours.
    file.WriteString("S", "guard", "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.WriteVariant("S", c.name, c.written);
        // IniFile() gives the text as it is stored, without decoding, so the encoding is checked
        // apart from the round trip on the next line.
        EXPECT_EQ(file.IniFile()->ReadString("S", c.name, "?"), QString::fromUtf8(c.stored));
        EXPECT_EQ(file.ReadVariant("S", c.name, c.defaultForReading), c.readBack);
    }
    ASSERT_TRUE(file.SaveFile());
    TPropSaveFile again;
    again.LoadFile(path("v.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(again.ReadVariant("S", c.name, c.defaultForReading), c.readBack);
    }
    EXPECT_EQ(again.ReadString("S", "guard", "?"), "kept");
    // Eight cases and the guard make nine keys. A line break written raw would have added keys of
    // its own, such as the "k" inside the line-break case.
    EXPECT_EQ(again.IniFile()->ReadSectionKeys("S").size(), qsizetype(std::size(cases)) + 1);
}

TEST_F(PropFile, ReadingStoredTexts) {
    struct Case {
        const char* stored;
        int asInteger;
        bool asBool;
        double asFloat;
    };
    // Text that does not parse as the wanted type gives the default, with no rounding: "1.25" read
    // as an integer is 7, not 1. "0x1F" is an integer (31) but no float, so the float read falls
    // back to 7.5.
    const Case cases[] = {
        {"abc", 7, true, 7.5}, // no number: the defaults
        {"0x1F", 31, true, 7.5}, {"2", 2, true, 2.0},
        {"0", 0, false, 0.0},    {"1.25", 7, true, 1.25}, // a point is accepted when reading
    };
    TPropSaveFile file;
    file.LoadFile(path("r.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written past the encoding layer, as a hand edit of the file would be, so the typed
        // readers meet the text exactly as given.
        file.IniFile()->WriteString("S", "k", QString::fromUtf8(c.stored));
        EXPECT_EQ(file.ReadInteger("S", "k", 7), c.asInteger);
        EXPECT_EQ(file.ReadBool("S", "k", true), c.asBool);
        EXPECT_DOUBLE_EQ(file.ReadFloat("S", "k", 7.5), c.asFloat);
    }
    file.IniFile()->WriteString("S", "t", "x_#9_y");
    EXPECT_EQ(file.ReadString("S", "t", ""), "x\ty");
    // The default is cut to 16 bits as well: 70000 - 65536 = 4464.
    EXPECT_EQ(file.ReadWord("S", "missing", 70000), 70000 & 0xFFFF);
    // Writing an invalid QVariant removes the key; it does not store an empty text.
    file.WriteVariant("S", "t", QVariant());
    EXPECT_FALSE(file.ValueExists("S", "t"));
}

TEST_F(PropFile, StringListsAndFonts) {
    TPropSaveFile file;
    file.LoadFile(path("l.ini"));
    QStringList list{"keep"};
    file.ReadStrings("Lst", list);
    EXPECT_EQ(list, QStringList{"keep"}); // no ItemsCount: untouched
    file.WriteStrings("Lst", {"a", "", "c"});
    file.ReadStrings("Lst", list);
    EXPECT_EQ(list, (QStringList{"a", "", "c"}));
    // A hand-edited count far beyond the keys present cannot exhaust memory.
    file.WriteInteger("Lst", "ItemsCount", 2000000000);
    file.ReadStrings("Lst", list);
    EXPECT_LE(list.size(), 4);
    // A count of zero differs from a missing count: it empties the list, where a missing
    // ItemsCount left it untouched above.
    file.WriteInteger("Lst", "ItemsCount", 0);
    file.ReadStrings("Lst", list);
    EXPECT_TRUE(list.isEmpty());

    QFont font("Liberation Sans");
    font.setPixelSize(18);
    font.setBold(true);
    // The factor divides when writing and multiplies when reading: 18 pixels / 1.5 = 12, stored as
    // -12, and 12 * 1.5 = 18 again. Reading with another factor would give another size.
    file.WriteFont("F", font, clRed, 1.5);
    EXPECT_EQ(file.ReadInteger("F", "FontHeight", 0), -12);
    EXPECT_EQ(file.ReadInteger("F", "FontStyle", 0), 1);
    QFont back("Other");
    TColor color = clBlack;
    file.ReadFont("F", back, color, 1.5);
    EXPECT_EQ(back.pixelSize(), 18);
    EXPECT_TRUE(back.bold());
    EXPECT_EQ(back.family(), "Liberation Sans");
    EXPECT_EQ(color, clRed);
    file.DeleteFont("F");
    // With its keys deleted the section has nothing to offer, so the font passed in must keep its
    // own family and style.
    QFont untouched("Keep");
    untouched.setItalic(true);
    file.ReadFont("F", untouched, color, 1.0);
    EXPECT_EQ(untouched.family(), "Keep");
    EXPECT_TRUE(untouched.italic());
}

TEST_F(PropFile, FileNameRule) {
    struct Case {
        const char* exe;
        const char* fileName;
        bool compress;
        const char* expected;
    };
    // The extension is replaced only in the last path component: the dot in "Prog.d" does not
    // count. A relative name is taken from the program's own folder, and ".compress" is added
    // after ".ini".
    const Case cases[] = {
        {"/opt/Prog/Kitchen.bin", "", false, "/opt/Prog/Kitchen.ini"},
        {"/opt/Prog/Kitchen.bin", "", true, "/opt/Prog/Kitchen.ini.compress"},
        {"/opt/Prog/Kitchen.bin", "cfg/a.ini", false, "/opt/Prog/cfg/a.ini"},
        {"/opt/Prog.d/pelvar", "", false, "/opt/Prog.d/pelvar.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TPropSaveFile::defaultFileName(c.exe, c.fileName, c.compress), QString(c.expected));
    }
}

TEST_F(PropFile, DisableAllKeepsTheFile) {
    writeAll(path("d.ini"), "[A]\r\nk=old\r\n\r\n");
    TPropSaveFile file;
    file.LoadFile(path("d.ini"));
    file.WriteString("A", "k", "new");
    file.DisableAll = true;
    // A disabled save still reports success, so a caller cannot tell from the result that nothing
    // was written. "new" stays in memory while the file keeps "old".
    EXPECT_TRUE(file.SaveFile());
    EXPECT_EQ(fileBytes(path("d.ini")), QByteArray("[A]\r\nk=old\r\n\r\n"));
}

TEST_F(PropFile, CompressedFileIsOneZlibStreamOfThePlainText) {
    {
        TPropSaveFile file;
        file.setCompressFile(true);
        file.LoadFile(path("c.ini.compress"));
        file.WriteString("Form_XY", "Left", "10");
        file.WriteString("Form.edit", "Text", QString::fromUtf8("árvíztűrő"));
    } // saved by the destructor
    const QByteArray stored = fileBytes(path("c.ini.compress"));
    // Stops here on a short file, as the next check indexes the first byte.
    ASSERT_GE(stored.size(), 2);
    // qCompress would put four length bytes in front; 0x78 at offset 0 shows that plain zlib can
    // read the file, as inflate() then does.
    EXPECT_EQ(quint8(stored[0]), 0x78); // zlib header, no length prefix
    // Accented letters take one byte each in the file, so ű is \xFB and ő is \xF5, not UTF-8
    // pairs. When changing this text, mind that a hex escape also swallows hex digits that follow
    // it.
    EXPECT_EQ(inflate(stored),
              QByteArray("[Form_XY]\r\nLeft=10\r\n\r\n[Form.edit]\r\nText=\xE1rv\xEDzt\xFBr\xF5\r\n\r\n"));

    TPropSaveFile again;
    again.setCompressFile(true);
    again.LoadFile(path("c.ini.compress"));
    EXPECT_EQ(again.ReadString("Form.edit", "Text", ""), QString::fromUtf8("árvíztűrő"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    again.SaveToStream(buffer);
    // The stream gets the compressed form too, byte for byte the same as the file. This also shows
    // that loading and saving again changes neither order nor content.
    EXPECT_EQ(buffer.data(), stored);
}

TEST_F(PropFile, CorruptCompressedFileStartsEmptyAndIsSetAside) {
    // Must exist before the load, because LoadFile raises its error dialog during the call.
    ScriptedModal modal;
    // The first two bytes are a valid zlib header, so decompression fails in the data behind it.
    // The length 45 leaves out the literal's closing zero byte and must be changed together with
    // the text.
    const QByteArray garbage("\x78\x9c garbage that is no deflate stream [A]\r\nk=v", 45);
    writeAll(path("bad.ini.compress"), garbage);
    {
        TPropSaveFile file;
        file.setCompressFile(true);
        file.LoadFile(path("bad.ini.compress"));
        EXPECT_EQ(modal.dialogCount, 1); // "Nem lehet megnyitni a fájlt ..."
        EXPECT_TRUE(file.GetStrings().isEmpty());
        file.WriteString("New", "k", "1");
    }
    EXPECT_EQ(fileBytes(path("bad.ini.compress.bad")), garbage);
    EXPECT_EQ(inflate(fileBytes(path("bad.ini.compress"))), QByteArray("[New]\r\nk=1\r\n\r\n"));
}

TEST_F(PropFile, RawLinesAndHugeNumbersCannotSpoilOtherSettings) {
    {
        TPropSaveFile file;
        file.LoadFile(path("raw.ini"));
        file.WriteString("A", "before", "1");
        // WriteSection takes whole "key=value" lines. The line breaks inside the first one have to
        // be encoded, otherwise "[Evil]" would open a section on the next load. Keys not named in
        // the lines, such as "before", stay.
        file.WriteSection("A", {"k=x\r\n[Evil]\r\nbefore=2", "n=99999999999"});
    }
    TPropSaveFile again;
    again.LoadFile(path("raw.ini"));
    EXPECT_FALSE(again.SectionExists("Evil"));
    EXPECT_EQ(again.ReadString("A", "before", "?"), "1");
    EXPECT_EQ(again.ReadString("A", "k", "?"), "x\r\n[Evil]\r\nbefore=2");
    EXPECT_EQ(again.ReadInteger("A", "n", 7), 7); // beyond 32 bits: the default
}

TEST_F(PropFile, DamagedPlainLinesAreDroppedOthersKept) {
    // What happens to each line: text before the first section, the line with a control character
    // and the comment are dropped; spaces around key and value are trimmed; "z" without an equals
    // sign becomes a key with an empty value.
    writeAll(
        path("p.ini"),
        QByteArray("junk before\r\n[A]\r\nk=1\r\nbro\x01ken=x\r\n  spaced  =  v  \r\n;c\r\n[B]\r\nz\r\n"));
    TPropSaveFile file;
    file.LoadFile(path("p.ini"));
    EXPECT_EQ(file.GetStrings(), (QStringList{"[A]", "k=1", "spaced=v", "", "[B]", "z=", ""}));
    EXPECT_TRUE(file.SaveFile());
    // Because lines were lost in loading, the damaged original is kept beside the saved file.
    EXPECT_TRUE(QFile::exists(path("p.ini.bad")));
}

TEST(FitToLimitRect, MovesInsideAndKeepsMinimum) {
    struct Case {
        const char* name;
        int l, t, r, b;
        int el, et, er, eb;
    };
    // Left, top, right and bottom of the allowed area, then the smallest width and height.
    const TLimitRect limit{0, 0, 800, 600, 120};
    // A small rectangle is first enlarged, then moved. In the last case 780..790 grows to 780..900
    // and moves left by 100 to 680..800; 590..595 grows to 590..710 and moves up to 480..600.
    // Moving first would leave the right edge at 900.
    const Case cases[] = {
        {"inside", 10, 20, 410, 320, 10, 20, 410, 320},
        {"beyond right and bottom", 700, 500, 1000, 800, 500, 300, 800, 600},
        {"left of the screen", -50, 10, 250, 110, 0, 10, 300, 130},
        {"too small", 100, 100, 150, 130, 100, 100, 220, 220},
        {"too small at the edge", 780, 590, 790, 595, 680, 480, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four edges are changed in place, so the function works on copies of the constant
        // case.
        int l = c.l, t = c.t, r = c.r, b = c.b;
        TPositionPropSave::FitToLimitRect(l, t, r, b, limit);
        EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{c.el, c.et, c.er, c.eb}));
    }
}

class FormSaver : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("prog.ini"); }

    // The buttons and the saver are children of widget, which deletes them. The tests declare the
    // file before the form, so the file is still alive when the saver is destroyed.
    struct Form {
        QWidget widget;
        QRadioButton* sorszam;
        QRadioButton* vevonev;
        TPropSaveMain* saver;
        explicit Form(TPropSaveFile* file) {
            widget.setObjectName("Fvarosok");
            sorszam = new QRadioButton("Sorszám", &widget);
            sorszam->setObjectName("sorszam");
            vevonev = new QRadioButton("Vevőnév", &widget);
            vevonev->setObjectName("vevonev");
            saver = new TPropSaveMain(&widget);
            saver->setPropSaveFile(file);
            // With this setting, showing the form reads the stored values and hiding it writes
            // them, which is why the tests work through show() and hide().
            saver->PropSaveEvents = pseFormShowHide;
            saver->StdCtrl->Components = {"sorszam", "vevonev"};
            saver->loaded();
        }
    };
};

TEST_F(FormSaver, WritesBoundsAndRadioButtonsExactly) {
    {
        TPropSaveFile file;
        file.LoadFile(ini());
        Form form(&file);
        form.widget.setGeometry(100, 120, 400, 300);
        form.sorszam->setChecked(true);
        form.widget.show();
        form.widget.hide();
        EXPECT_TRUE(form.saver->errors().isEmpty());
    }
    // Edges are stored, not sizes: Right is 100 + 400 = 500 and Bottom 120 + 300 = 420, one more
    // than QRect::right() and bottom() would give.
    EXPECT_EQ(fileBytes(ini()),
              QByteArray("[Fvarosok_XY]\r\nWinMinMax=0\r\nLeft=100\r\nRight=500\r\nTop=120\r\n"
                         "Bottom=420\r\n\r\n[Fvarosok.sorszam]\r\nChecked=1\r\n\r\n"
                         "[Fvarosok.vevonev]\r\nChecked=0\r\n\r\n"));

    TPropSaveFile file;
    file.LoadFile(ini());
    Form form(&file);
    // Bounds and button differ from the stored ones on purpose, so the checks pass only if showing
    // the form really reads the file.
    form.widget.setGeometry(5, 5, 200, 200);
    form.vevonev->setChecked(true);
    form.widget.show();
    EXPECT_EQ(form.widget.geometry(), QRect(100, 120, 400, 300));
    EXPECT_TRUE(form.sorszam->isChecked());
    EXPECT_FALSE(form.vevonev->isChecked());
    form.widget.hide();
}

TEST_F(FormSaver, ReadsOncePerShowingAndSkipsBadEntries) {
    TPropSaveFile file;
    file.LoadFile(ini());
    file.WriteBool("Fvarosok.vevonev", "Checked", true);
    Form form(&file);
    // A name that no child has costs one entry in errors(); the valid names around it are still
    // read and saved.
    form.saver->StdCtrl->Components << "nosuchcontrol";
    form.widget.show();
    EXPECT_TRUE(form.vevonev->isChecked());
    EXPECT_EQ(form.saver->errors().size(), 1);
    form.sorszam->setChecked(true);
    // A second read here would check vevonev again from the stored value and so clear sorszam,
    // which was set in between.
    form.widget.show(); // shown again without hiding: not read again
    EXPECT_TRUE(form.sorszam->isChecked());
    form.widget.hide(); // the good entries are still saved
    EXPECT_TRUE(file.ReadBool("Fvarosok.sorszam", "Checked", false));
}

} // namespace
