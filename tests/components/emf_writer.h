/*
 * Collects drawing calls as little-endian records in one byte array, and bytes() puts the header
 * and the closing record around them. The header carries the total size, the record count and the
 * handle count, so it can only be built at the end, from the running state the calls keep. Calls
 * chain, and their order counts: a new brush, pen or font is selected at once and applies to what
 * is drawn after it.
 */
#pragma once
// Writes small Windows enhanced metafiles record by record, as a drawing
// program would record them: a header, drawing records, an end-of-file record.
#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QtEndian>

#include <initializer_list>

class EmfWriter {
  public:
    // bounds: the drawn pixels (inclusive); frame: the picture in 0.01 mm
    // (inclusive); device and millimetres: the reference device's size.
    EmfWriter(const QRect& bounds, const QRect& frame, QSize device = {1920, 1080},
              QSize millimetres = {508, 286})
        : m_bounds(bounds), m_frame(frame), m_device(device), m_mm(millimetres) {}

    // The usual 200 x 150 pixel picture at 96 dots an inch.
    static EmfWriter picture200x150() {
        // 200 pixels at 96 dots an inch are 200 / 96 * 25.4 = 52.92 mm, hence 5292; 150 give 3969.
        // The default device agrees: 1920 pixels over 508 mm are 96 an inch.
        return EmfWriter(QRect(QPoint(0, 0), QPoint(199, 149)), QRect(0, 0, 5292, 3969));
    }

    EmfWriter& brush(QRgb colour) {
        record(39, {++m_handles, 0, colorRef(colour), 0}); // EMR_CREATEBRUSHINDIRECT, BS_SOLID
        return select(m_handles);
    }
    EmfWriter& pen(QRgb colour, int width) {
        record(38, {++m_handles, 0, quint32(width), 0, colorRef(colour)}); // EMR_CREATEPEN, PS_SOLID
        return select(m_handles);
    }
    // The high bit marks a stock object, so no handle is used up.
    EmfWriter& nullPen() { return select(0x80000008); }
    EmfWriter& rectangle(const QRect& r) {
        // QRect's right and bottom are inclusive: one 30 wide from x = 10 has right() 39, and 40
        // is written.
        return record(43, {u(r.left()), u(r.top()), u(r.right() + 1), u(r.bottom() + 1)});
    }
    EmfWriter& line(QPoint from, QPoint to) {
        record(27, {u(from.x()), u(from.y())});    // EMR_MOVETOEX
        return record(54, {u(to.x()), u(to.y())}); // EMR_LINETO
    }
    EmfWriter& font(int pixelHeight, const QString& face) {
        // A negative height asks for the height of the characters, not of the line cell.
        QByteArray logFont;
        for (quint32 v : {u(-pixelHeight), 0u, 0u, 0u, 400u})
            appendU32(logFont, v);
        logFont.append("\0\0\0\1\0\0\0\0", 8); // italic .. pitch and family; DEFAULT_CHARSET
        QByteArray name(64, '\0');
        // At most 31 characters, so the 32-character name field keeps its closing zero.
        for (int i = 0; i < face.size() && i < 31; ++i)
            qToLittleEndian<quint16>(face.at(i).unicode(), name.data() + 2 * i);
        QByteArray payload;
        appendU32(payload, ++m_handles);
        payload += logFont + name;
        raw(82, payload); // EMR_EXTCREATEFONTINDIRECTW
        return select(m_handles);
    }
    EmfWriter& textColour(QRgb colour) { return record(24, {colorRef(colour)}); }
    EmfWriter& text(QPoint at, const QString& s) {
        QByteArray chars(s.size() * 2, '\0');
        for (int i = 0; i < s.size(); ++i)
            qToLittleEndian<quint16>(s.at(i).unicode(), chars.data() + 2 * i);
        // Records are made of 4-byte units: "abc" takes 6 bytes and is padded to 8. The length
        // written below stays 3.
        while (chars.size() % 4)
            chars.append('\0');
        // 8 bytes of type and size, 7 * 4 and 10 * 4 bytes of fields make 76. The advances follow
        // the padded characters, for "abc" at 84.
        const quint32 stringOffset = 76; // from the record's start: header, bounds, mode, scales, EMRTEXT
        QByteArray payload;
        for (quint32 v : {0u, 0u, u(-1), u(-1), 1u, 0u, 0u}) // bounds, GM_COMPATIBLE, scales 0
            appendU32(payload, v);
        for (quint32 v : {u(at.x()), u(at.y()), quint32(s.size()), stringOffset, 0u, 0u, 0u, u(-1), u(-1),
                          stringOffset + quint32(chars.size())})
            appendU32(payload, v);
        payload += chars;
        for (int i = 0; i < s.size(); ++i)
            appendU32(payload, 14); // advance of each character
        return raw(84, payload);    // EMR_EXTTEXTOUTW
    }
    // Any record, for damaged ones.
    EmfWriter& raw(quint32 type, const QByteArray& payload) {
        // The size counts these 8 bytes too. The payload goes in as given, without padding or
        // checks.
        appendU32(m_records, type);
        appendU32(m_records, quint32(8 + payload.size()));
        m_records += payload;
        ++m_count;
        return *this;
    }

    QByteArray bytes() const {
        QByteArray end;
        appendU32(end, 14);
        appendU32(end, 20);
        for (quint32 v : {0u, 16u, 20u})
            appendU32(end, v);
        QByteArray header;
        appendU32(header, 1);
        appendU32(header, 88);
        for (int v : {m_bounds.left(), m_bounds.top(), m_bounds.right(), m_bounds.bottom(), m_frame.left(),
                      m_frame.top(), m_frame.right(), m_frame.bottom()})
            appendU32(header, u(v));
        header.append(" EMF", 4);
        appendU32(header, 0x10000);
        appendU32(header, quint32(88 + m_records.size() + end.size()));
        // The header and the end record count as well.
        appendU32(header, quint32(m_count + 2));
        // Handle 0 is reserved, so the count is one more than the last handle given.
        appendU32(header, m_handles + 1); // handles, reserved
        for (quint32 v :
             {0u, 0u, 0u, u(m_device.width()), u(m_device.height()), u(m_mm.width()), u(m_mm.height())})
            appendU32(header, v);
        return header + m_records + end;
    }

  private:
    static quint32 u(int v) { return quint32(v); }
    // Windows keeps red in the lowest byte, QRgb in the third: qRgb(255, 128, 0) becomes
    // 0x000080FF.
    static quint32 colorRef(QRgb c) {
        return quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
    }
    static void appendU32(QByteArray& b, quint32 v) {
        char buf[4];
        qToLittleEndian<quint32>(v, buf);
        b.append(buf, 4);
    }
    EmfWriter& select(quint32 handle) { return record(37, {handle}); }
    EmfWriter& record(quint32 type, std::initializer_list<quint32> values) {
        QByteArray payload;
        for (quint32 v : values)
            appendU32(payload, v);
        return raw(type, payload);
    }

    QRect m_bounds, m_frame;
    QSize m_device, m_mm;
    QByteArray m_records;
    int m_count = 0;
    // The last handle given out; none is ever freed or reused.
    quint32 m_handles = 0;
};
