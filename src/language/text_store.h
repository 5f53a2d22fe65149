// The texts that comments and literals carry, one record per element, keyed by the
// element's code mod 100000 (comments 0..9999, literals 10000..99999). Reading a missing
// text never fails: it creates an empty record. Records keep an order (newest first, or
// the order a file gave them) so that saving the same program twice writes the same bytes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <list>

namespace kortie::language {

// The first character of a literal's text says what it is.
enum : char {
    MarkString = '"',
    MarkReal = '.',
    MarkInteger = '0',
};

struct tTextRecord {
    int key = 0;
    QByteArray text;  // a short string in Windows-1250, at most 255 bytes
    bool used = false;
};

class tTextStore {
public:
    tTextStore() = default;
    tTextStore(const tTextStore& other);
    tTextStore& operator=(const tTextStore& other);

    // The record with this key, created empty at the front when missing.
    tTextRecord& FindText(int key);
    bool HasText(int key) const { return mIndex.contains(key); }
    // The text of a key, or an empty text, without creating anything.
    QByteArray TextOf(int key) const;
    // A new record at the front; replaces an existing record of the same key.
    void AddText(int key, const QByteArray& text);
    // The same at the back, for readers that rebuild a store in file order.
    void AppendText(int key, const QByteArray& text);
    void DeleteText(int key);
    void ClearTexts();
    int Count() const { return int(mRecords.size()); }

    // Records in order, front first.
    const std::list<tTextRecord>& Records() const { return mRecords; }
    std::list<tTextRecord>& Records() { return mRecords; }

private:
    std::list<tTextRecord> mRecords;
    QHash<int, std::list<tTextRecord>::iterator> mIndex;

    void Reindex();
};

}  // namespace kortie::language
