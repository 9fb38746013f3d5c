#include "service/Replies.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace torvane::service;

// A text of length n made of fill, with "|" at the given positions.
QString text(qsizetype n, std::initializer_list<qsizetype> bars = {}, QChar fill = u'x')
{
    // The positions must lie below n, since the bars overwrite existing characters and the length
    // stays n.
    QString t(n, fill);
    for (const qsizetype at : bars)
        t[at] = u'|';
    return t;
}

template <typename Reply>
struct Case {
    QString reply;
    Reply expected;
};

// The classifier is passed as a plain function pointer, so one loop serves all the enums. The
// trace gives the length as well, because many rows differ in little else and blanks are hard to
// see in a failure message.
template <typename Reply>
void expectAll(std::initializer_list<Case<Reply>> cases, Reply (*classify)(const QString&))
{
    for (const auto& c : cases) {
        SCOPED_TRACE("reply \"" + c.reply.toStdString() + "\" (" + std::to_string(c.reply.size()) + " characters)");
        EXPECT_EQ(classify(c.reply), c.expected);
    }
}

TEST(Replies, Version)
{
    using enum VersionReply;
    // Fewer than 4 or more than 15 characters count as no version at all. In between,
    // "1.0.1.120704" passes and other texts are outdated, even the same version with a line break
    // (14 characters). The rows of exactly 4 and 15 characters pass whatever they say: the version
    // plus "\r\n " is 12 + 3 = 15.
    expectAll<VersionReply>(
        {
            {QStringLiteral(""), NoVersion},
            {QStringLiteral("1.0"), NoVersion},
            {QStringLiteral("abcd"), Passes},
            {QStringLiteral("1.0.2"), Outdated},
            {QStringLiteral("1.0.1.120704"), Passes},
            {QStringLiteral("1.0.1.120705"), Outdated},
            {QStringLiteral("1.0.1.12070"), Outdated},
            {QStringLiteral(" 1.0.1.120704"), Outdated},
            {QStringLiteral("1.0.1.120704\r\n"), Outdated},
            {QStringLiteral("2.0.0.130101\r\n"), Outdated},
            {text(15), Passes},
            {QStringLiteral("1.0.1.120704\r\n "), Passes},
            {text(16), NoVersion},
            {QStringLiteral("<html>Not Found</html>"), NoVersion},
        },
        ClassifyVersionReply);
}

TEST(Replies, Login)
{
    using enum LoginReply;
    // The single digits 0 to 3 are the known answers. A reply of three characters is taken for a
    // network failure before its content matters, so "3\r\n" does not sign the user in, while two
    // characters such as "3 " are merely unrecognised.
    expectAll<LoginReply>(
        {
            {QStringLiteral("0"), Illegal},
            {QStringLiteral("1"), ServerError},
            {QStringLiteral("2"), WrongCredentials},
            {QStringLiteral("3"), SignedIn},
            {QStringLiteral("3\r\n"), NetworkFailure},
            {QStringLiteral("333"), NetworkFailure},
            {QStringLiteral("10"), Unrecognised},
            {QStringLiteral("3 "), Unrecognised},
            {QStringLiteral("\r\n"), Unrecognised},
            {QStringLiteral("4"), Unrecognised},
            {QStringLiteral(""), Unrecognised},
        },
        ClassifyLoginReply);
}

TEST(Replies, Registration)
{
    using enum RegistrationReply;
    // The special length is two here, not three as for the login: "3\n" and "30" give no usable
    // answer although they begin with the success digit. Digit 2 also differs in meaning from the
    // login reply.
    expectAll<RegistrationReply>(
        {
            {QStringLiteral("0"), Illegal},
            {QStringLiteral("1"), ServerError},
            {QStringLiteral("2"), AlreadyRegistered},
            {QStringLiteral("3"), Registered},
            {QStringLiteral("30"), NoUsableAnswer},
            {QStringLiteral("10"), NoUsableAnswer},
            {QStringLiteral("3\n"), NoUsableAnswer},
            {QStringLiteral("4"), Unrecognised},
            {QStringLiteral("a"), Unrecognised},
            {QStringLiteral(""), Unrecognised},
        },
        ClassifyRegistrationReply);
}

TEST(Replies, WorkPoll)
{
    using enum WorkPollReply;
    // Over 300 characters is a network failure, with or without a bar. Up to that length, exactly
    // one "|" makes a work order, whatever stands around it, even nothing. Without a bar only the
    // bare digits 0, 1, 2 and 4 are known; 3 is malformed, as are two bars and the empty reply.
    expectAll<WorkPollReply>(
        {
            {text(300, {1}), WorkOrder},           {text(300), Malformed},
            {text(300, {1, 2}), Malformed},        {text(301, {1}), NetworkFailure},
            {text(301), NetworkFailure},           {QStringLiteral("0"), Illegal},
            {QStringLiteral("1"), ServerError},    {QStringLiteral("2"), NoKeywords},
            {QStringLiteral("4"), InvalidAccount}, {QStringLiteral("3"), Malformed},
            {QStringLiteral("0 "), Malformed},     {QStringLiteral("0\n"), Malformed},
            {QStringLiteral("0|x"), WorkOrder},    {QStringLiteral("0|正常\r\n"), WorkOrder},
            {QStringLiteral("1|"), WorkOrder},     {QStringLiteral("7|x"), WorkOrder},
            {QStringLiteral("|"), WorkOrder},      {QStringLiteral("a|b|c"), Malformed},
            {QStringLiteral("||"), Malformed},     {QStringLiteral(""), Malformed},
        },
        ClassifyWorkPollReply);
}

// The field is everything before the bar, neither trimmed nor checked against known states: " 0"
// keeps its blank, "12" keeps both digits, and a leading bar gives an empty state.
TEST(Replies, WorkOrderStateIsTheFirstFieldUntouched)
{
    const struct {
        QString reply;
        QString state;
    } cases[] = {
        {QStringLiteral("0|x"), QStringLiteral("0")},   {QStringLiteral("1|"), QStringLiteral("1")},
        {QStringLiteral("7|x"), QStringLiteral("7")},   {QStringLiteral("|x"), QStringLiteral("")},
        {QStringLiteral(" 0|x"), QStringLiteral(" 0")}, {QStringLiteral("12|3"), QStringLiteral("12")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // The state field is read only from a reply that classifies as a work order, so the test
        // stops if that fails.
        ASSERT_EQ(ClassifyWorkPollReply(c.reply), WorkPollReply::WorkOrder);
        EXPECT_EQ(WorkOrderStateField(c.reply), c.state);
    }
}

TEST(AccountState, ReadsDecimalsRoundedHalfToEvenWithinSixteenBits)
{
    struct Case {
        const char* field;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 0},           {"1", 1},
        {"0.4", 0},         {"0.5", 0},
        {"1.5", 2},         {"2.5", 2},
        {"3.5", 4},         {"0.6", 1},
        {"0.50001", 1},     {"1.4999", 1},
        {" 1 ", 1},         {"\t0\t", 0},
        {"  2.5  ", 2},     {"+1", 1},
        {"-1", -1},         {"-0.4", 0},
        {"-0.5", 0},        {"-1.5", -2},
        {".5", 0},          {"1.", 1},
        {"007", 7},         {"32767", 32767},
        {"32767.4", 32767}, {"32767.5", {}},
        {"-32768", -32768}, {"-32768.5", -32768},
        {"-32768.6", {}},   {"40000", {}},
        {"65536", {}},      {"99999999999999999999", {}},
        {"x", {}},          {"", {}},
        {" ", {}},          {".", {}},
        {"-", {}},          {"1 2", {}},
        {"1,5", {}},        {"0x1", {}},
        {"1e0", {}},        {"１", {}},
        {"1\n", {}},        {"--1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("field \"") + c.field + "\"");
        const std::optional<std::int16_t> read = ReadAccountState(QString::fromUtf8(c.field));
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (read) {
            EXPECT_EQ(*read, *c.value);
        }
    }
}

TEST(Replies, PanelMarkers)
{
    using enum PanelMarker;
    // A marker is the whole page text, exactly three or exactly six ASCII full stops. Four or five
    // dots, an added blank or line break, and the Chinese full stops all make an ordinary page.
    expectAll<PanelMarker>(
        {
            {QStringLiteral("..."), NotSignedIn},
            {QStringLiteral("......"), SignedIn},
            {QStringLiteral(".."), Ordinary},
            {QStringLiteral("...."), Ordinary},
            {QStringLiteral("....."), Ordinary},
            {QStringLiteral(" ..."), Ordinary},
            {QStringLiteral("...\n"), Ordinary},
            {QStringLiteral("...... "), Ordinary},
            {QStringLiteral("。。。"), Ordinary},
            {QStringLiteral(""), Ordinary},
            {QStringLiteral("关键词管理"), Ordinary},
        },
        ClassifyPanelPage);
}

} // namespace
