/*
 * Checks the must calculation, the formatting of amounts and the date arithmetic of the calc
 * library against fixed expected values. Data slots fill tables of inputs and expected output, and
 * the slot of the same name without the suffix runs once per row. Calculated amounts are compared
 * either bit for bit or as the Russian text a user reads, while failures are compared by their
 * message. Two slots without tables cover extended precision and the floating-point environment;
 * the latter changes flags, rounding, precision and traps of the running thread, so it has to put
 * them back before later slots run.
 */
#include "calc/MustCalculator.h"

#include <QtTest>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <fpu_control.h>

using namespace Qt::StringLiterals;
using namespace brodilo::calc;

namespace {

// Needed because == takes +0.0 and -0.0 for equal, and QCOMPARE on doubles is fuzzy: 1.5 and
// 1.5000000000000004 would pass as the same.
std::uint64_t bits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

// The %a form shows the exact bits, and 17 significant digits are enough to tell any two different
// doubles apart in a failure message.
QString hex(double v)
{
    return QString::asprintf("%a (%.17g)", v, v);
}

// Compares bit patterns, so that even the last bit and the sign of zero count.
#define COMPARE_BITS(actual, expected)                                                             \
    do {                                                                                           \
        const double a_ = (actual), e_ = (expected);                                               \
        if (bits(a_) != bits(e_))                                                                  \
            QFAIL(qPrintable(                                                                      \
                u"%1: got %2, expected %3"_s.arg(QString::fromUtf8(#actual), hex(a_), hex(e_))));  \
    } while (false)

// Fixed locales keep the expected texts independent of the system's settings. Russian writes a
// decimal comma and groups with a no-break space, English a point and commas.
const QLocale ru(QLocale::Russian, QLocale::Russia);
const QLocale en(QLocale::English, QLocale::UnitedStates);

// All five parameters are doubles, so a swapped pair compiles without complaint: the order is
// juice volume, fruit sugar in percent, fruit acidity, wanted wine acidity, degrees.
MustInputs inputs(
    double susloVolume, double shugarPlod, double kislotaPlod, double kislotaVino, double gradus)
{
    MustInputs in;
    in.SusloVolume = susloVolume;
    in.ShugarPlod = shugarPlod;
    in.KislotaPlod = kislotaPlod;
    in.KislotaVino = kislotaVino;
    in.Gradus = gradus;
    return in;
}

// Returns the message of the FloatingPointError, or an empty string when the calculation succeeds,
// so one column can describe both outcomes. An exception of another type is not caught here and
// fails the test.
QString calculationError(const MustInputs &in)
{
    try {
        MustCalculator::Calculate(in);
    } catch (const FloatingPointError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared, all
// in one thread. A slot must therefore leave the floating-point state as it found it.
class TestCalc : public QObject
{
    Q_OBJECT
private slots:
    void exactResults_data();
    void exactResults();
    void shownResults_data();
    void shownResults();
    void failures_data();
    void failures();
    void extendedPrecisionIsUsed();
    void callerEnvironmentNeitherLeaksInNorIsLost();
    void formatAmount_data();
    void formatAmount();
    void dayNumbers_data();
    void dayNumbers();
    void secondPortionDate_data();
    void secondPortionDate();
};

void TestCalc::exactResults_data()
{
    QTest::addColumn<MustInputs>("in");
    QTest::addColumn<MustResults>("out");

    // 20 l of juice, 18 % sugar, acidity 1.0 → 0.8, 12 degrees.
    MustResults first;
    // How the numbers arise: must 20 × 1.0 / 0.8 = 25, so 5 are added; sugar 0.017 × 12 × 25 - 20
    // / 100 × 18 = 5.1 - 3.6 = 1.5; first portion 0.6 × 1.5 = 0.9; last 1.5 - 0.9 = 0.6; water 5 -
    // 0.9 = 4.1.
    first.SusloFinal = 25;
    first.Water = 0x1.0666666666666p+2; // 4.1
    first.ShugarAll = 1.5;
    first.ShugarFirst = 0x1.ccccccccccccdp-1; // 0.9
    first.ShugarLast = 0x1.3333333333333p-1; // the double nearest 0.6
    QTest::newRow("worked example") << inputs(20, 18, 1.0, 0.8, 12) << first;

    // The defaults of a new batch with gooseberry (8 % sugar, 2 % acidity).
    MustResults second;
    second.SusloFinal = 2.8571428571428572;
    second.Water = 1.4971428571428573;
    second.ShugarAll = 0.59999999999999998;
    second.ShugarFirst = 0.35999999999999999;
    second.ShugarLast = 0.23999999999999999;
    QTest::newRow("new batch defaults") << inputs(1, 8, 2, 0.7, 14) << second;

    // Rounding to nearest is symmetric, so negative juice gives exactly the negated results.
    MustResults negated;
    negated.SusloFinal = -first.SusloFinal;
    negated.Water = -first.Water;
    negated.ShugarAll = -first.ShugarAll;
    negated.ShugarFirst = -first.ShugarFirst;
    negated.ShugarLast = -first.ShugarLast;
    QTest::newRow("negative juice") << inputs(-20, 18, 1.0, 0.8, 12) << negated;

    // The comparison is by bits, so a result of -0.0 would fail here.
    MustResults zero; // all +0.0
    QTest::newRow("no juice") << inputs(0, 8, 2, 0.7, 14) << zero;
}

void TestCalc::exactResults()
{
    QFETCH(MustInputs, in);
    QFETCH(MustResults, out);
    const MustResults r = MustCalculator::Calculate(in);
    COMPARE_BITS(r.SusloFinal, out.SusloFinal);
    COMPARE_BITS(r.Water, out.Water);
    COMPARE_BITS(r.ShugarAll, out.ShugarAll);
    COMPARE_BITS(r.ShugarFirst, out.ShugarFirst);
    COMPARE_BITS(r.ShugarLast, out.ShugarLast);
}

void TestCalc::shownResults_data()
{
    QTest::addColumn<MustInputs>("in");
    // SusloFinal, Water, ShugarAll, ShugarFirst, ShugarLast as the record dialog shows them.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("worked example") << inputs(20, 18, 1.0, 0.8,
        12) << QStringList{ u"25,000"_s, u"4,100"_s, u"1,500"_s, u"0,900"_s, u"0,600"_s };
    QTest::newRow("new batch defaults") << inputs(1, 8, 2, 0.7,
        14) << QStringList{ u"2,857"_s, u"1,497"_s, u"0,600"_s, u"0,360"_s, u"0,240"_s };
    // Equal acidities add no volume, so the water is 0 minus the first portion of sugar, 0.143,
    // and comes out negative.
    QTest::newRow("wanted acidity equals the fruit's") << inputs(1, 0, 0.7, 0.7,
        14) << QStringList{ u"1,000"_s, u"-0,143"_s, u"0,238"_s, u"0,143"_s, u"0,095"_s };
    // The fruit brings 0.300 of sugar where 0.017 × 14 × 1 = 0.238 is needed. The difference of
    // -0.062 is split like any other, and subtracting the negative first portion makes the water
    // positive.
    QTest::newRow("fruit sweeter than needed") << inputs(1, 30, 0.7, 0.7,
        14) << QStringList{ u"1,000"_s, u"0,037"_s, u"-0,062"_s, u"-0,037"_s, u"-0,025"_s };
    QTest::newRow("no juice") << inputs(0, 8, 2, 0.7,
        14) << QStringList{ u"0,000"_s, u"0,000"_s, u"0,000"_s, u"0,000"_s, u"0,000"_s };
    // A negative degree is calculated like any other: -5.1 - 3.6 = -8.7 of sugar, and 5 + 5.22 =
    // 10.22 of water.
    QTest::newRow("negative degree") << inputs(20, 18, 1.0, 0.8,
        -12) << QStringList{ u"25,000"_s, u"10,220"_s, u"-8,700"_s, u"-5,220"_s, u"-3,480"_s };
    // Nine significant digits come first, so the thousandths of large amounts show as zero.
    QTest::newRow("large batch") << inputs(1000000, 8, 2, 0.7, 14)
                                 << QStringList{ u"2\u00a0857\u00a0142,860"_s,
                                        u"1\u00a0497\u00a0142,860"_s, u"600\u00a0000,000"_s,
                                        u"360\u00a0000,000"_s, u"240\u00a0000,000"_s };
}

void TestCalc::shownResults()
{
    QFETCH(MustInputs, in);
    QFETCH(QStringList, shown);
    const MustResults r = MustCalculator::Calculate(in);
    const QStringList actual{ FormatAmount(r.SusloFinal, ru), FormatAmount(r.Water, ru),
        FormatAmount(r.ShugarAll, ru), FormatAmount(r.ShugarFirst, ru),
        FormatAmount(r.ShugarLast, ru) };
    QCOMPARE(actual, shown);
}

void TestCalc::failures_data()
{
    QTest::addColumn<MustInputs>("in");
    QTest::addColumn<QString>("text");

    const QString byZero = u"Floating point division by zero"_s;
    const QString invalid = u"Invalid floating point operation"_s;
    const QString overflow = u"Floating point overflow"_s;
    QTest::newRow("no wine acidity") << inputs(20, 18, 1.0, 0, 12) << byZero;
    QTest::newRow("no wine acidity, negative juice") << inputs(-20, 18, 1.0, 0, 12) << byZero;
    QTest::newRow("negative zero wine acidity") << inputs(20, 18, 1.0, -0.0, 12) << byZero;
    // Zero divided by zero is an invalid operation, not a division by zero. No juice and no fruit
    // acidity both make the dividend zero, hence the different text in this row and the next.
    QTest::newRow("no wine acidity, no juice") << inputs(0, 18, 1.0, 0, 12) << invalid;
    QTest::newRow("no wine acidity, no fruit acidity") << inputs(20, 18, 0, 0, 12) << invalid;
    // 1e308 × 10 / 0.1 is 1e310, while the largest double is about 1.8e308. Extended precision can
    // hold such a value, so the overflow has to be noticed when the result becomes a double.
    QTest::newRow("must beyond a double") << inputs(1e308, 18, 10, 0.1, 12) << overflow;
    // 20 / 1e-307 is 2e308, just above the largest double, although the divisor itself is an
    // ordinary number.
    QTest::newRow("tiny wine acidity") << inputs(20, 18, 1.0, 1e-307, 12) << overflow;
    QTest::newRow("added volume beyond a double")
        << inputs(-1.5e308, 0, 1, -1, 12) << overflow; // 1.5e308 - (-1.5e308)
    // Must and added volume are still in range here; only 0.017 × 1e300 × 1e300 is too large.
    // These last rows move the overflow from one result to the next, so that each has to be
    // checked.
    QTest::newRow("sugar beyond a double") << inputs(1e300, 0, 1, 1, 1e300) << overflow;
    QTest::newRow("water beyond a double")
        << inputs(100, 1.7e308, 1e306, 1, 0) << overflow; // 1e308 + 0.6 × 1.7e308
    // Underflow, denormal operands and inexact results are no errors.
    QTest::newRow("must below the smallest double") << inputs(1e-300, 0, 1e-300, 1, 0) << QString();
    // The smallest positive denormal as juice: its use as an operand must not be reported.
    QTest::newRow("denormal juice") << inputs(4.9406564584124654e-324, 8, 2, 0.7, 14) << QString();
    QTest::newRow("inexact everywhere") << inputs(1.1, 7.3, 1.7, 0.3, 11.9) << QString();
}

void TestCalc::failures()
{
    QFETCH(MustInputs, in);
    QFETCH(QString, text);
    QCOMPARE(calculationError(in), text);
}

// Shows that the expected values above really depend on extended precision: the same formula in
// doubles misses them in the last bits, so a change to plain double arithmetic would be caught.
void TestCalc::extendedPrecisionIsUsed()
{
    // Step 3 of the worked example evaluated in plain double arithmetic.
    volatile double susloVolume = 20, shugarPlod = 18, gradus = 12, added = 5;
    // The operands are volatile, so the compiler has to read them at run time and cannot fold the
    // expression into a constant beforehand.
    const double plain
        = (0.017 * gradus) * (susloVolume + added) - (susloVolume / 100) * shugarPlod;
    COMPARE_BITS(plain, 1.5000000000000004);
    const double plainLast = plain - 0.6 * plain;
    COMPARE_BITS(plainLast, 0.6000000000000002);

    const MustResults r = MustCalculator::Calculate(inputs(20, 18, 1.0, 0.8, 12));
    COMPARE_BITS(r.ShugarAll, 1.5);
    COMPARE_BITS(r.ShugarLast, 0.6);
}

// The floating-point environment belongs to the thread, not to the function. The calculation has
// to work under whatever state its caller has set and hand that state back untouched, on the
// failing path as well.
void TestCalc::callerEnvironmentNeitherLeaksInNorIsLost()
{
    const MustInputs example = inputs(20, 18, 1.0, 0.8, 12);

    // Flags raised before are neither taken for errors nor cleared.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    COMPARE_BITS(MustCalculator::Calculate(example).ShugarAll, 1.5);
    // The whole set of flags is compared, so an inexact flag left by the calculation would fail
    // this too.
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);

    // Nothing of the calculation, not even inexact or a failure, is left behind.
    std::feclearexcept(FE_ALL_EXCEPT);
    MustCalculator::Calculate(example);
    QCOMPARE(calculationError(inputs(20, 18, 1.0, 0, 12)), u"Floating point division by zero"_s);
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);

    // Another rounding mode and a double-precision x87 unit change neither the results nor stay
    // changed afterwards.
    fpu_control_t before = 0;
    _FPU_GETCW(before);
    // _FPU_EXTENDED has both precision bits set, so clearing it empties the field before the
    // double setting goes in.
    fpu_control_t doublePrecision = (before & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(doublePrecision);
    // On x86 this sets the rounding of both the x87 and the SSE unit, whereas _FPU_SETCW reaches
    // only the x87. Both calls are therefore needed below to restore the state.
    std::fesetround(FE_UPWARD);
    const MustResults r = MustCalculator::Calculate(inputs(1, 8, 2, 0.7, 14));
    const int roundingAfter = std::fegetround();
    fpu_control_t after = 0;
    _FPU_GETCW(after);
    // Restored before the first comparison: a failing one returns from the function at once and
    // would leave the changed modes to the slots that follow.
    std::fesetround(FE_TONEAREST);
    _FPU_SETCW(before);
    COMPARE_BITS(r.SusloFinal, 2.8571428571428572);
    COMPARE_BITS(r.Water, 1.4971428571428573);
    COMPARE_BITS(r.ShugarLast, 0.23999999999999999);
    QCOMPARE(roundingAfter, FE_UPWARD);
    // The mask keeps the precision and rounding fields of the x87 control word, and both must
    // still hold what was set above.
    QCOMPARE(after & 0x0f00, static_cast<fpu_control_t>(_FPU_DOUBLE | _FPU_RC_UP));

    // A caller that traps on division by zero gets the error text, not a signal.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    const QString text = calculationError(inputs(20, 18, 1.0, 0, 12));
    const QString invalidText = calculationError(inputs(0, 18, 1.0, 0, 12));
    const QString overflowText = calculationError(inputs(1e308, 18, 10, 0.1, 12));
    // Reads which traps are still enabled after three failures; then they are switched off before
    // anything is compared, so that an early return cannot leave them on.
    const int traps = fegetexcept();
    fedisableexcept(FE_ALL_EXCEPT);
    QCOMPARE(text, u"Floating point division by zero"_s);
    QCOMPARE(invalidText, u"Invalid floating point operation"_s);
    QCOMPARE(overflowText, u"Floating point overflow"_s);
    QCOMPARE(traps, FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
}

// The rows fix two roundings in sequence: first to nine significant digits, then to three
// decimals, with halves going away from zero. A value that has ten integer digits after the first
// rounding is written with an exponent instead.
void TestCalc::formatAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    const QString nb = u"\u00a0"_s; // the Russian group separator
    QTest::newRow("grouping") << 1234.5678 << ru << (u"1"_s + nb + u"234,568"_s);
    QTest::newRow("grouping, English") << 1234.5678 << en << u"1,234.568"_s;
    QTest::newRow("three decimals") << 0.6 << ru << u"0,600"_s;
    QTest::newRow("negative") << -0.0248 << ru << u"-0,025"_s;
    QTest::newRow("negative, English") << -1234.5678 << en << u"-1,234.568"_s;
    QTest::newRow("zero") << 0.0 << ru << u"0,000"_s;
    QTest::newRow("negative zero") << -0.0 << ru << u"0,000"_s;
    // The sign is dropped when all the digits shown are zero, but kept as soon as one remains, as
    // in the next row.
    QTest::newRow("negative, shows as zero") << -0.0004 << ru << u"0,000"_s;
    QTest::newRow("negative half at the third decimal") << -0.0005 << ru << u"-0,001"_s;
    QTest::newRow("half at the third decimal") << 0.0005 << ru << u"0,001"_s;
    // The double lies just under the half, so rounding straight to three decimals would give
    // 1,000. Nine digits first make it 1.00050000, which then rounds up.
    QTest::newRow("half after nine digits") << 1.0005 << ru << u"1,001"_s; // 1.000499999…
    QTest::newRow("below half") << 1.00049 << ru << u"1,000"_s;
    QTest::newRow("carry into a new group") << 999.9995 << ru << (u"1"_s + nb + u"000,000"_s);
    QTest::newRow("nine digits first")
        << 1234567.891 << ru << (u"1"_s + nb + u"234"_s + nb + u"567,890"_s);
    // The ninth digit is the first decimal: .25 becomes .3, where rounding half to even would give
    // .2. The other decimals are filled with zeros.
    QTest::newRow("exact tie at the ninth digit")
        << 12345678.25 << ru << (u"12"_s + nb + u"345"_s + nb + u"678,300"_s);
    QTest::newRow("nine integer digits")
        << 999999999.4 << ru << (u"999"_s + nb + u"999"_s + nb + u"999,000"_s);
    // The first rounding carries into a tenth integer digit, and this decides the form, not the
    // size of the original value.
    QTest::newRow("rounds to ten digits") << 999999999.9996 << ru << u"1E9"_s;
    QTest::newRow("ten digits") << 1e9 << ru << u"1E9"_s;
    QTest::newRow("ten digits, negative") << -1e9 << ru << u"-1E9"_s;
    QTest::newRow("ten digits, fraction") << 1234567891.0 << ru << u"1,23456789E9"_s;
    QTest::newRow("ten digits, English") << 1234567891.0 << en << u"1.23456789E9"_s;
    // 1.234567895 rounds to 1.23456790 and the trailing zero is left out.
    QTest::newRow("ten digits, ninth rounds up") << 1234567895.0 << ru << u"1,2345679E9"_s;
    QTest::newRow("huge") << 1e300 << ru << u"1E300"_s;
    QTest::newRow("largest double") << 1.7976931348623157e308 << ru << u"1,79769313E308"_s;
    QTest::newRow("tiny") << 1e-300 << ru << u"0,000"_s;
    QTest::newRow("smallest denormal, negative") << -4.9406564584124654e-324 << ru << u"0,000"_s;
    QTest::newRow("small but shown") << 0.00051 << ru << u"0,001"_s;
}

void TestCalc::formatAmount()
{
    QFETCH(double, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(FormatAmount(value, locale), text);
}

void TestCalc::dayNumbers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("day");
    QTest::newRow("day zero") << QDate(1899, 12, 30) << 0;
    QTest::newRow("day before") << QDate(1899, 12, 29) << -1;
    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << 2;
    // January 1 is day 2, so February 1 is 33 and March 1 is 33 + 28 = 61; a February 29 in 1900
    // would make it 62.
    QTest::newRow("1900 is not leap") << QDate(1900, 3, 1) << 61;
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << 36526;
    QTest::newRow("2026-12-31") << QDate(2026, 12, 31) << 46387;
}

void TestCalc::dayNumbers()
{
    QFETCH(QDate, date);
    QFETCH(int, day);
    QCOMPARE(dayNumberFromDate(date), day);
    QCOMPARE(dateFromDayNumber(day), date);
    // An invalid date shares number 0 with 1899-12-30, so the way back from 0 gives that date and
    // not an invalid one.
    QCOMPARE(dayNumberFromDate(QDate()), 0);
}

// The second portion falls four days after the start, counted over real month and year lengths:
// from 2024-02-27 the days are 28, 29, 1 and 2 March.
void TestCalc::secondPortionDate_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("second");
    QTest::newRow("same month") << QDate(2026, 9, 1) << QDate(2026, 9, 5);
    QTest::newRow("over the year's end") << QDate(2026, 12, 29) << QDate(2027, 1, 2);
    QTest::newRow("leap day") << QDate(2024, 2, 27) << QDate(2024, 3, 2);
    QTest::newRow("day zero") << QDate(1899, 12, 30) << QDate(1900, 1, 3);
}

void TestCalc::secondPortionDate()
{
    QFETCH(QDate, start);
    QFETCH(QDate, second);
    QCOMPARE(SecondPortionDate(start), second);
    // The overload taking day numbers must agree with the one taking dates. The row for day zero
    // shows that a start of 0 is a date like any other: it gives 4.
    QCOMPARE(SecondPortionDate(dayNumberFromDate(start)), dayNumberFromDate(second));
}

// No application object is created, since nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestCalc)
#include "test_calc.moc"
