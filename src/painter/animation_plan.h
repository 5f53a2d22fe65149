// The animation description the animator edits and hands to the program: a run of pictures
// of the painted bank, time, repetitions, style, transparency, how to play it, and start and
// end values. Coordinates are always kept in pixels (the field units only change how they are
// shown and written). The generator turns a description into the animated-item statement;
// the reader takes what the generator writes back into a description, so that generating,
// reading and generating again gives the same elements.
#pragma once

#include "world/element_code.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kortie::painter {

// The settings that are handed to the program, one bit each.
enum tTransferBit : int {
    TransferPictures = 0,
    TransferTime = 1,
    TransferRepetitions = 2,
    TransferStyle = 3,
    TransferTransparency = 4,
    TransferPlay = 5,
    TransferStartSelector = 6,
    TransferStartVisibility = 7,
    TransferStartTrail = 8,
    TransferStartPhase = 9,
    TransferStartX = 10,
    TransferStartY = 11,
    TransferEndSelector = 12,
    TransferEndVisibility = 13,
    TransferEndTrail = 14,
    TransferEndPhase = 15,
    TransferEndX = 16,
    TransferEndY = 17,
};

// Bits of the empty-coordinates byte.
enum tEmptyCoordinate : int { EmptyStartX = 0, EmptyStartY = 1, EmptyEndX = 2, EmptyEndY = 3 };

inline constexpr int AnimatorFieldWidth = 39;
inline constexpr int AnimatorFieldHeight = 29;
inline constexpr int MaxAnimationNumber = 99999;
inline constexpr int MaxFieldX = 2564;
inline constexpr int MaxFieldY = 3448;

// `tAnimationPlan`: the record exchanged with the host, fields in the record's order.
struct tAnimationPlan {
    int32_t firstPicture = 0;  // item index 0..149 in the painted bank
    int32_t lastPicture = 0;
    int32_t time = -1;         // 1..99,999 ms, -1 empty
    int32_t repetitions = -1;  // 1..99,999, -1 empty
    int32_t playSteps = -1;    // 0..99,999, -1 all steps
    uint8_t style = 0;         // 0 rotation, 1 ping-pong
    uint8_t playBackward = 0;
    uint8_t transparent = 1;
    int32_t startVisibility = -1;
    int32_t startTrail = -1;
    int32_t startPhase = -1;
    int32_t startX = 0;
    int32_t startY = 0;
    uint8_t startXInFields = 0;
    uint8_t startYInFields = 0;
    int32_t endVisibility = -1;
    int32_t endTrail = -1;
    int32_t endPhase = -1;
    int32_t endX = 0;
    int32_t endY = 0;
    uint8_t endXInFields = 0;
    uint8_t endYInFields = 0;
    uint32_t transfer = 1u << TransferPictures;
    uint8_t emptyCoordinates = 0x0F;

    bool operator==(const tAnimationPlan&) const = default;

    bool Transfers(int bit) const { return (transfer >> bit) & 1u; }
    void SetTransfer(int bit, bool on);
    bool Empty(int coordinate) const { return (emptyCoordinates >> coordinate) & 1u; }
    void SetEmpty(int coordinate, bool on);
    int PictureCount() const { return (lastPicture > firstPicture ? lastPicture - firstPicture : firstPicture - lastPicture) + 1; }
};

// The values the preview and the generator use in place of an empty (-1) box: the other
// end's value, else visibility 9, trail 0; time 1000, repetitions 1. Phases follow the
// picture run's own default (start 0, end the last picture for rotation, 0 for ping-pong),
// given here as the number a phase element takes (phase p is written p + 1).
struct tEffectiveValues {
    int time = 1000;
    int repetitions = 1;
    int startVisibility = 9, endVisibility = 9;
    int startTrail = 0, endTrail = 0;
    int startPhase = 1, endPhase = 1;  // as written: phase index + 1
};
tEffectiveValues EffectiveValues(const tAnimationPlan& plan);

// The transfer bits of settings sent from both ends while neither selector is transferred;
// empty when the description has no conflict.
uint32_t ConflictBits(const tAnimationPlan& plan);

// Box rules: a typed number (read in 64 bits) clamped to its box's range.
int32_t ClampTime(int64_t value);          // and repetitions: 1..99,999
int32_t ClampLevel(int64_t value);         // visibility and trail: 0..9
int32_t ClampPhase(int64_t value);         // phases and play steps: 0..99,999
int32_t ClampCoordinate(int64_t typed, bool inFields, bool isX);  // returns pixels
// A coordinate as shown: divided by the field size when in fields (toward zero).
int32_t ShownCoordinate(int32_t pixels, bool inFields, bool isX);

// The bank number of a painter file's extension: .Bnn gives nn, .Cnn gives 100 + nn.
std::optional<int> BankOfPainterFile(const QString& fileName);

// The elements of the animated-item statement for the description, items of `bank`; with
// `newStatement` the leading animated-item element is written first.
std::vector<world::tElementCode> AnimationElements(const tAnimationPlan& plan, int bank, bool newStatement);

// What ReadAnimationStatement found: the description, the bank of its pictures and how many
// elements from the start belong to the statement.
struct tReadAnimation {
    tAnimationPlan plan;
    int bank = 0;
    int length = 0;
};
// Reads an animated-item statement that starts at `codes[0]` (its leading element, an
// optional item number, one or two picture codes of one bank and the settings the generator
// writes). A setting without its number means what it means in a run; a start and an end
// selector side by side select both ends. Reading stops before the first setting the
// description cannot hold (a value an expression goes on from, a transparency colour or
// point, a wind), so that replacing what was read keeps what the statement does. Nothing
// when it does not start that way.
std::optional<tReadAnimation> ReadAnimationStatement(std::span<const world::tElementCode> codes);

// The description as JSON, the fields named as the record names them ("first picture",
// "start x in fields", "transfer set", ...); reading fills absent fields with a new
// description's values and refuses values of the wrong type with a Polish message.
QByteArray AnimationPlanToJson(const tAnimationPlan& plan);
std::optional<tAnimationPlan> AnimationPlanFromJson(const QByteArray& json, QString* error);

}  // namespace kortie::painter
