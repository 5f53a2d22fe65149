// Variables files (".V00" to ".V99" beside the program): the saved values of a set of
// drawers and baskets, one self-describing record per value after a magic text, a table of
// payload sizes by record kind and a record count. A file is read whole into a list before
// anything is stored, so a damaged file changes no variable; a file with another magic text
// is not ours and reads as nothing. Every record written carries exactly the payload size
// its kind has in the size table, so any reader stays in step.
#pragma once

#include "base/safe_save.h"
#include "language/variables.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kortie::formats {

// Record kinds are bit sets of these; a two-part value is 8, a four-part one 8 + 16.
enum : int32_t {
    VarKindArray = 2,
    VarKindReal = 4,
    VarKindTwoPart = 8,
    VarKindFourPart = 16,
    VarKindString = 32,
};

inline constexpr char VariablesMagic[] = "Kortie's varfile 1.0";

// One saved value: a single variable, one key of a keyed list (120, 148, 150) or one array
// element (121..135) under its linear index.
struct tVariableRecord {
    language::tElementCode code = 0;  // the drawer or basket
    int32_t index = 0;                // the key or the element's linear index; 0 otherwise
    int32_t kind = 0;
    // Array elements: the index in each dimension (counted from 1, 0 past the last one).
    std::array<int32_t, 10> elementIndex{};
    int parts = 1;  // 1, 2 or 4
    std::array<double, 4> numbers{};
    std::array<QByteArray, 4> texts;  // string values (Windows-1250)

    bool IsString() const { return (kind & VarKindString) != 0; }
    bool operator==(const tVariableRecord&) const = default;
};

// What identifies a saved variable: its code and, for keyed lists and arrays, its index.
using tVariableKey = std::pair<language::tElementCode, int64_t>;
// Whether the index of a record tells variables apart (keyed lists and arrays).
bool IndexMatters(language::tElementCode code);
tVariableKey KeyOf(const tVariableRecord& record);

// Which records a read takes: single variables, keys and elements, or every key or element
// of a whole list or array.
class tVariableFilter {
public:
    void Add(language::tElementCode code, int64_t index);
    void AddWhole(language::tElementCode code);
    bool Passes(language::tElementCode code, int64_t index) const;
    bool Empty() const { return mExact.empty() && mWhole.empty(); }

private:
    std::set<tVariableKey> mExact;
    std::set<language::tElementCode> mWhole;
};

// folder and base of `documentPrefix` (the project's folder and name) + ".V0n" for 0..9 or
// ".Vnn" for 10..99; the number is taken modulo 100. An empty prefix is "prog" in the
// current folder.
QString VariablesFileName(const QString& documentPrefix, int number);

// The file as bytes: magic, size table, count and records in the order given.
QByteArray EncodeVariables(std::span<const tVariableRecord> records);
// The records of a file held in memory, those the filter lets pass (all without one).
// Nothing (no list) when the magic text is not ours; a tError of kind File naming `name`
// and what is wrong when the data is damaged or cut short.
std::optional<std::vector<tVariableRecord>> DecodeVariables(QByteArrayView data, const QString& name,
                                                            const tVariableFilter* filter = nullptr);

// Writes the file through a safe save: a failed save leaves the old file.
tSaveResult WriteVariables(const QString& path, std::span<const tVariableRecord> records);
// Reads a file, found without regard to case. A tError of kind File when it cannot be
// opened or is damaged; nothing when it is not a variables file.
std::optional<std::vector<tVariableRecord>> ReadVariables(const QString& path, const tVariableFilter* filter = nullptr);

// ---- records and variable blocks ----

// The record of one variable's value in a block; nothing when there is no such value (an
// element outside its array, an array never defined, a key that no longer fits 32 bits).
// `code` is a drawer or basket; numbers 144..147 and 149 give a record of their pair or
// quadruple.
std::optional<tVariableRecord> RecordOf(const language::tVariableBlock& block, language::tElementCode code,
                                        int64_t index);
// Every value the block holds for the drawer or basket banks of `kind`: the single
// variables that are set, each key of the keyed lists and each set array element. The
// group numbers 144..147 and 149 are left out: their members are listed themselves.
void AppendBlockRecords(const language::tVariableBlock& block, language::tSymbolKind kind,
                        std::vector<tVariableRecord>& out);
// The indices of the array elements that hold a value, in increasing order; only the first
// 4194304 elements of an array are looked through.
std::vector<int64_t> SetElements(const language::tVariableBlock& block, language::tSymbolType type, int number);

// Gives every array that records (or `extra` keys) name without a definition a single
// dimension long enough for them.
void PrepareArrays(std::span<const tVariableRecord> records, std::span<const tVariableKey> extra,
                   language::tVariableBlock& drawers, language::tVariableBlock* baskets);
// Stores the records into the drawers, or the baskets when a block is given for them.
// Records that suit no variable (another type or number of parts, an element outside its
// array, a basket with no block) are passed over.
void StoreRecords(std::span<const tVariableRecord> records, language::tVariableBlock& drawers,
                  language::tVariableBlock* baskets, language::tRunErrors& errors);
// Where one value of `code` is kept: the components of a keyed entry (by `index`) or of a
// group, an array element (by linear `index`), or the variable itself.
std::vector<language::tVariableRef> ValueRefs(language::tElementCode code, int64_t index);
// Gives one variable its type's empty value: 0, or an empty string.
void ResetVariable(language::tVariableBlock& block, language::tElementCode code, int64_t index,
                   language::tRunErrors& errors);

}  // namespace kortie::formats
