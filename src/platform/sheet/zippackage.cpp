/*
 * Wraps libzip in two owners of an archive handle: one opens a workbook read-only and unpacks
 * entries into memory within size limits, the other collects entries for a new archive. Failures
 * to open, unpack or write surface as SheetError. Added entries are only registered; libzip pulls
 * their bytes when commit() closes the archive, so the buffers must live until then. Without a
 * commit the destructor discards the collected work.
 */
#include "platform/sheet/zippackage.h"

#include "platform/sheet/sheeterror.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace sheet {

namespace {

QString openError(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

} // namespace

ZipReader::ZipReader(const QString& path) : m_path(path) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    // A throw here means the destructor never runs, but with a null handle there is nothing to
    // release.
    if (!m_zip)
        throw SheetError(QStringLiteral("A munkafüzet nem olvasható: %1 (%2)").arg(path, openError(code)));
}

ZipReader::~ZipReader() {
    if (m_zip) zip_discard(m_zip);
}

QStringList ZipReader::names() const {
    QStringList out;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    // Entries for which libzip gives no name are skipped, so a position in the list need not be
    // the entry's zip index.
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), 0)) out << QString::fromUtf8(name);
    return out;
}

bool ZipReader::contains(const QString& name) const {
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::read(const QString& name) const {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw SheetError(QStringLiteral("A munkafüzetből hiányzik: %1 (%2)").arg(name, m_path));
    auto damaged = [&] {
        return SheetError(QStringLiteral("A munkafüzet sérült: %1 (%2)").arg(m_path, name));
    };
    // The directory's size is only a claim: a damaged file may state any
    // size. Memory grows with what really comes out of the entry, and an
    // entry larger than any template would be is refused.
    if (st.size > zip_uint64_t(kMaxEntrySize))
        throw SheetError(QStringLiteral("A munkafüzet túl nagy vagy sérült: %1 (%2)").arg(m_path, name));
    // The cast cannot overflow, because the entry limit was tested first. Four entries of exactly
    // 64 MiB fill the 256 MiB budget; a fifth that is not empty is refused.
    if (m_total + qint64(st.size) > kMaxTotalSize)
        throw SheetError(QStringLiteral("A munkafüzet túl nagy vagy sérült: %1").arg(m_path));
    zip_file_t* f = zip_fopen(m_zip, n.constData(), 0);
    if (!f) throw SheetError(QStringLiteral("A munkafüzet nem olvasható: %1 (%2)").arg(m_path, name));
    QByteArray data;
    char chunk[65536];
    const qint64 expected = qint64(st.size);
    for (;;) {
        const zip_int64_t r = zip_fread(f, chunk, sizeof chunk);
        if (r < 0) {
            zip_fclose(f);
            throw damaged();
        }
        if (r == 0) break;
        // Tested before the append, so the buffer never outgrows the stated size: with 100 bytes
        // stated and 90 held, a chunk of 11 ends the read.
        if (data.size() + r > expected) {
            zip_fclose(f);
            throw damaged();
        }
        data.append(chunk, qsizetype(r));
    }
    zip_fclose(f);
    // An entry that ends early is refused too, so a caller gets the whole entry or an exception.
    if (data.size() != expected) throw damaged();
    // Only complete reads count, and reading the same entry again counts again.
    m_total += data.size();
    return data;
}

ZipWriter::ZipWriter(const QString& path) : m_path(path) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        throw SheetError(QStringLiteral("A munkafüzet nem írható: %1 (%2)").arg(path, openError(code)));
}

ZipWriter::~ZipWriter() {
    if (m_zip) zip_discard(m_zip);
}

void ZipWriter::check(long long index, const QString& name) {
    if (index < 0)
        throw SheetError(QStringLiteral("A munkafüzet nem írható: %1 (%2: %3)")
                             .arg(m_path, name, QString::fromUtf8(zip_strerror(m_zip))));
}

void ZipWriter::add(const QString& name, const QByteArray& data, int level) {
    // The zip source points into this copy without owning it (last argument 0). A deque leaves its
    // elements in place on push_back, so earlier pointers stay valid as entries are added.
    m_buffers.push_back(data);
    const QByteArray& kept = m_buffers.back();
    zip_source_t* src = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src) check(-1, name);
    const zip_int64_t idx =
        zip_file_add(m_zip, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // libzip takes over the source only when zip_file_add succeeds; otherwise it must be freed
    // here, before check() throws.
    if (idx < 0) zip_source_free(src);
    check(idx, name);
    zip_set_file_compression(m_zip, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(level));
}

void ZipWriter::addFile(const QString& name, const QString& localPath, int level) {
    zip_source_t* src = zip_source_file(m_zip, QFile::encodeName(localPath).constData(), 0, -1);
    if (!src) check(-1, name);
    const zip_int64_t idx =
        zip_file_add(m_zip, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) zip_source_free(src);
    check(idx, name);
    zip_set_file_compression(m_zip, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(level));
}

void ZipWriter::commit() {
    if (zip_close(m_zip) != 0) {
        // A failed close leaves the archive open, so the text is read before zip_discard frees the
        // handle. The null pointer then keeps the destructor from discarding it twice.
        const QString why = QString::fromUtf8(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        throw SheetError(QStringLiteral("A munkafüzet nem írható: %1 (%2)").arg(m_path, why));
    }
    // The successful close has freed the handle, so the writer is used up and accepts no further
    // entries.
    m_zip = nullptr;
    m_buffers.clear();
}

} // namespace sheet
