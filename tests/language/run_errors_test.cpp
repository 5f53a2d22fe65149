/*
 * Checks how ShowError turns an error plus the stored run error record into a caption and a text,
 * and checks the lookup tables behind it. A syntax error carrying the generic wrong-expression
 * text is shown as the message for the code held in tRunErrors, under either the syntax or the run
 * caption. Other errors keep their own text. RaiseRunError is expected to store the code before it
 * throws, so whoever catches the error can show the specific message. Text and ResourceCaption are
 * checked by number and by family against fixed strings.
 */
#include "base/error.h"
#include "base/text.h"
#include "language/run_errors.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::language;

TEST(RunErrors, EveryCodeShowsItsMessageUnderItsCaption)
{
    // These are the two captions a code can map to. Which one a code gets does not follow from its
    // number, so each case states it.
    const QString syntax = QStringLiteral("Błąd syntaktyczny");
    const QString run = QStringLiteral("Błąd wykonania programu");
    struct tCase {
        int code;
        QString text;
        QString caption;
    };
    // Codes 23 and 255 have no message of their own. They show the same text as code 0, but under
    // the run caption instead of the syntax one.
    const tCase cases[] = {
        {0, QStringLiteral("Nieoczekiwane polecenie."), syntax},
        {1, QStringLiteral("Dzielenie przez zero."), run},
        {2, QStringLiteral("Zmienna lokalna (koszyk) nie należy do tego pomocnika."), syntax},
        {3, QStringLiteral("Błędne wyrażenie."), syntax},
        {4, QStringLiteral("Brak prawego nawiasu."), syntax},
        {5, QStringLiteral("Brak parametru."), syntax},
        {6, QStringLiteral("Niewykonalna operacja matematyczna."), run},
        {7, QStringLiteral("Błędny numer przedmiotu animowanego."), run},
        {8, QStringLiteral("Warunek błędny."), syntax},
        {9, QStringLiteral("Błędny rozmiar tablicy."), run},
        {10, QStringLiteral("Błędny numer pliku z tablicy."), run},
        {11, QStringLiteral("Za dużo zagnieżdżonych wyborów \"switch - case\"."), run},
        {12, QStringLiteral("Błąd pliku."), run},
        {13, QStringLiteral("Błędny folder."), run},
        {14, QStringLiteral("Błędny element tablicy."), run},
        {15, QStringLiteral("Pomocnik ten został już zadefinowany."), run},
        {16, QStringLiteral("Dozwolona liczba pomocników Kortiego została przekroczona."), run},
        {17, QStringLiteral("Brak pamięci."), run},
        {18, QStringLiteral("Nie można przydzielać plików obrazowych."), run},
        {19, QStringLiteral("Brak właściwości pliku lub folderu."), run},
        {20, QStringLiteral("Błędny parametr."), run},
        {21, QStringLiteral("Element jest poza zasięgiem tablicy lub tablica nie jest zdefiniowana."), run},
        {22, QStringLiteral("Nie można utworzyć folderu."), run},
        {23, QStringLiteral("Nieoczekiwane polecenie."), run},
        {255, QStringLiteral("Nieoczekiwane polecenie."), run},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        const tRunErrors errors{uint8_t(c.code), 0};
        // The error passed in is the generic syntax error in every case, so the result depends on
        // the code alone. For code 3 the substituted message happens to equal the generic text
        // itself.
        const tShownError shown = ShowError(tError(tErrorKind::Syntax, TextWrongExpression), errors);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.caption, c.caption);
        // The same text given directly is the generic message all the same.
        const tError direct = tError::WithMessage(tErrorKind::Syntax, QStringLiteral("Błędne wyrażenie."));
        EXPECT_EQ(ShowError(direct, errors).text, c.text);
    }
}

TEST(RunErrors, OtherErrorsShowTheirOwnText)
{
    // A division-by-zero code is stored for each check below. The checks show it is ignored
    // whenever the error is not the generic syntax one.
    const tRunErrors divisionByZero{RunErrorDivisionByZero, -2};

    const tShownError syntax = ShowError(tError(tErrorKind::Syntax, TextNegativeWait), divisionByZero);
    EXPECT_EQ(syntax.caption, QStringLiteral("Błąd syntaktyczny"));
    EXPECT_EQ(syntax.text, QStringLiteral("Liczba milisekund powinna być dodatnia."));

    // Substitution is tied to the Syntax kind. The same generic text under the Program kind keeps
    // its own text and takes the run caption.
    const tShownError program = ShowError(tError(tErrorKind::Program, TextWrongExpression), divisionByZero);
    EXPECT_EQ(program.caption, QStringLiteral("Błąd wykonania programu"));
    EXPECT_EQ(program.text, QStringLiteral("Błędne wyrażenie."));

    // A default tRunErrors is enough when the error already carries its own text.
    const tShownError parts = ShowError(tError(tErrorKind::Program, TextPartsDiffer), {});
    EXPECT_EQ(parts.text, QStringLiteral("Nie można przydzielać zmiennych z różną liczbą składowych."));

    // A Stop error yields an empty caption and an empty text, so nothing is shown.
    const tShownError stop = ShowError(tError(tErrorKind::Stop, 0), divisionByZero);
    EXPECT_TRUE(stop.caption.isEmpty());
    EXPECT_TRUE(stop.text.isEmpty());
}

TEST(RunErrors, StructuralMessagesAndCaptionsAreInTheTable)
{
    struct tCase {
        int number;
        QString text;
    };
    const tCase texts[] = {
        {TextTooManyBlocks, QStringLiteral("Za dużo zagnieżdżonych bloków poleceń.")},
        {TextMisplacedBlockEnd, QStringLiteral("Niewłaściwie umieszczony koniec bloku poleceń.")},
        {TextHelperUndefined, QStringLiteral("Pomocnik nie był zadefinowany.")},
        {TextMisplacedCommentEnd, QStringLiteral("Niewłaściwie umieszczony koniec komentarza.")},
        {TextMissingBlockEnd, QStringLiteral("Brak końca bloku poleceń.")},
        {TextAnimationBlockEnd, QStringLiteral("Brak końca bloku poleceń przedmiotu animowanego.")},
        {TextWrongAnimationCommand, QStringLiteral("Błędne polecenie animacji.")},
        {TextWrongAssignment, QStringLiteral("Przydzielenie błędne.")},
    };
    for (const tCase& c : texts) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Text(c.number), c.text);
    }

    struct tCaption {
        tResourceFamily family;
        QString text;
    };
    // Some captions end in a space. The comparison is exact, so that trailing space is part of the
    // expected value.
    const tCaption captions[] = {
        {tResourceFamily::Media, QStringLiteral("Multimedia i obrazy")},
        {tResourceFamily::Pictures, QStringLiteral("Obrazy")},
        {tResourceFamily::Bank, QStringLiteral("Bank przedmiotów ")},
        {tResourceFamily::Drawers, QStringLiteral("Szuflady ")},
        {tResourceFamily::Scene, QStringLiteral("Scena ")},
        {tResourceFamily::File, QStringLiteral("Plik")},
        {tResourceFamily::Areas, QStringLiteral("Obszary")},
    };
    for (const tCaption& c : captions) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ResourceCaption(c.family), c.text);
    }
}

// RaiseRunError must record the code before throwing, because the catch block reads it straight
// from errors.
TEST(RunErrors, RaisingSetsTheCodeFirst)
{
    tRunErrors errors;
    try {
        RaiseRunError(errors, RunErrorArraySize);
        // Reached only if RaiseRunError returns instead of throwing.
        FAIL() << "nothing raised";
    } catch (const tError& e) {
        EXPECT_EQ(e.Kind(), tErrorKind::Syntax);
        EXPECT_EQ(ShowError(e, errors).text, QStringLiteral("Błędny rozmiar tablicy."));
    }
}
