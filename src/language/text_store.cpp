/*
 * Keeps the texts in a list whose order is the order they are saved in, with a hash from key to
 * list iterator for lookup. A list iterator stays valid when other records are added or erased, so
 * single changes update one hash entry. Only copying the whole list needs the index rebuilt.
 * Adding or appending first deletes the key, so each key has at most one record.
 */
#include "language/text_store.h"

namespace kortie::language {

namespace {
QByteArray Short(const QByteArray& text)
{
    // Records hold at most 255 bytes, so a 300-byte text keeps its first 255.
    return text.size() > 255 ? text.left(255) : text;
}
}  // namespace

// A copied hash would point into the other store's list, so the index is rebuilt over this store's
// own records.
tTextStore::tTextStore(const tTextStore& other) : mRecords(other.mRecords)
{
    Reindex();
}

tTextStore& tTextStore::operator=(const tTextStore& other)
{
    if (this != &other) {
        mRecords = other.mRecords;
        Reindex();
    }
    return *this;
}

void tTextStore::Reindex()
{
    mIndex.clear();
    for (auto it = mRecords.begin(); it != mRecords.end(); ++it)
        mIndex.insert(it->key, it);
}

tTextRecord& tTextStore::FindText(int key)
{
    auto it = mIndex.constFind(key);
    if (it != mIndex.cend())
        return **it;
    mRecords.push_front({key, {}, false});
    mIndex.insert(key, mRecords.begin());
    return mRecords.front();
}

QByteArray tTextStore::TextOf(int key) const
{
    auto it = mIndex.constFind(key);
    return it == mIndex.cend() ? QByteArray() : (*it)->text;
}

void tTextStore::AddText(int key, const QByteArray& text)
{
    DeleteText(key);
    mRecords.push_front({key, Short(text), false});
    mIndex.insert(key, mRecords.begin());
}

void tTextStore::AppendText(int key, const QByteArray& text)
{
    DeleteText(key);
    mRecords.push_back({key, Short(text), false});
    mIndex.insert(key, std::prev(mRecords.end()));
}

void tTextStore::DeleteText(int key)
{
    auto it = mIndex.find(key);
    if (it == mIndex.end())
        return;
    mRecords.erase(*it);
    mIndex.erase(it);
}

void tTextStore::ClearTexts()
{
    mRecords.clear();
    mIndex.clear();
}

}  // namespace kortie::language
