// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "core/EchoedText.h"
#include "core/SessionEnd.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <array>
#include <initializer_list>
#include <optional>

namespace {

// Kept apart from 1, which runHalvora returns when no display can be opened.
constexpr int BadArguments = 2;

const QString DurationForm = QStringLiteral("H:MM:SS from 0:00:00 to 23:59:59");
const QString MomentForm =
    QStringLiteral("[YYYY-MM-DD ]HH:MM[:SS], a day from 1601-01-01 to 9999-12-31");

// An argument as a message quotes it: one short line, whatever it holds.
QString echoed(const QString& argument) {
    return QString::fromStdString(echoedText(argument.toStdString()));
}

// Adds the final newline itself, so `what` comes without one.
PrintAndExit badArgument(const QString& program, const QString& what) {
    return {program + QStringLiteral(": ") + what + QLatin1Char('\n'), true, BadArguments};
}

// A time of day of hours (one or two digits), minutes and, when `secondsOptional`, seconds.
std::optional<TDateTime> timeOfDay(const QString& text, bool secondsOptional) {
    // Static, so each pattern is compiled once and reused by later calls.
    static const QRegularExpression full(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    static const QRegularExpression shortForm(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = (secondsOptional ? shortForm : full).match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The pattern lets through one or two digits a group, so these conversions cannot overflow and
    // the casts below lose nothing.
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // The optional group is empty when no seconds were typed: 21:30 becomes 21:30:00.
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    // The pattern alone would accept 24:00:00 or 12:75:00; the largest value to pass is 23:59:59.
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return timeValue(static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                     static_cast<std::uint16_t>(second), 0);
}

// Splits off a leading day, if there is one, and hands the rest to timeOfDay. "2030-05-01 21:30"
// sets both fields, while "21:30" leaves `day` as it was initialised.
std::optional<StartChoices::Moment> moment(const QString& text) {
    // The last group takes any run of non-spaces, because timeOfDay judges it afterwards.
    static const QRegularExpression withDay(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) +(\\S+)$"));
    StartChoices::Moment result;
    QString time = text.trimmed();
    if (const QRegularExpressionMatch match = withDay.match(time); match.hasMatch()) {
        // The pattern checks only the digits; QDate finds that a day such as 2030-02-30 does not
        // exist.
        const QDate day(match.captured(1).toInt(), match.captured(2).toInt(),
                        match.captured(3).toInt());
        // The date picker takes no day before 1601.
        if (!day.isValid() || day.year() < 1601) {
            return std::nullopt;
        }
        result.day = dateValue(day.year(), day.month(), day.day());
        time = match.captured(4);
    }
    const std::optional<TDateTime> ofDay = timeOfDay(time, true);
    if (!ofDay) {
        return std::nullopt;
    }
    result.timeOfDay = *ofDay;
    return result;
}

QStringList actionWords() {
    QStringList words;
    for (SessionEnd end : SessionEnds) {
        words.append(QString::fromLatin1(sessionEndWord(end)));
    }
    return words;
}

// "poweroff, reboot or logoff"
QString actionForm() {
    QStringList words = actionWords();
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

std::optional<int> actionIndex(const QString& text) {
    const qsizetype index = actionWords().indexOf(text.toLower());
    return index < 0 ? std::nullopt : std::optional<int>(static_cast<int>(index));
}

// Every option, with its help text and the name of its value.
struct Options {
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit.")};
    const QCommandLineOption version{QStringLiteral("version"),
                                     QStringLiteral("Print the version and exit.")};
    const QCommandLineOption countdown{QStringLiteral("countdown"),
                                       QStringLiteral("Countdown mode with this duration."),
                                       QStringLiteral("H:MM:SS")};
    const QCommandLineOption at{
        QStringLiteral("at"),
        QStringLiteral("Real-time mode at this time of day: today, or on the day given."),
        QStringLiteral("[YYYY-MM-DD ]HH:MM[:SS]")};
    const QCommandLineOption action{QStringLiteral("action"),
                                    QStringLiteral("What happens when the time is up."),
                                    actionWords().join(QLatin1Char('|'))};
    const QCommandLineOption closeApp{
        QStringLiteral("close-app"),
        QStringLiteral("First press Escape in the window whose title contains TEXT."),
        QStringLiteral("TEXT")};
    const QCommandLineOption noCloseApp{QStringLiteral("no-close-app"),
                                        QStringLiteral("Close no application first.")};
    const QCommandLineOption start{QStringLiteral("start"),
                                   QStringLiteral("Press Start once the window is shown.")};
    const QCommandLineOption status{
        QStringLiteral("status"),
        QStringLiteral(
            "Print each running Halvora's countdown, or idle, and exit: 1 when none runs.")};
    const QCommandLineOption cancel{
        QStringLiteral("cancel"),
        QStringLiteral("Cancel every running countdown as its window's Cancel does, print what was "
                       "canceled, and exit: 1 when none was counting.")};

    QList<QCommandLineOption> all() const {
        return {help, version, countdown, at, action, closeApp, noCloseApp, start, status, cancel};
    }
    std::array<const QCommandLineOption*, 4> takingValues() const {
        return {&countdown, &at, &action, &closeApp};
    }
};

const QString OptionNames =
    QStringLiteral("--help, --version, --countdown, --at, --action, --close-app, --no-close-app, "
                   "--start, --status, --cancel");

// The name the program was started by, as its messages quote any text from outside.
QString programName(const QStringList& arguments) {
    return arguments.isEmpty() ? QStringLiteral("halvora")
                               : echoed(QFileInfo(arguments.first()).fileName());
}

void describe(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(
        QStringLiteral("Ends the session at a chosen moment: after a countdown or at a clock time, "
                       "it powers off, reboots or logs off.\nThe options set the window for this "
                       "run; what the window then holds is saved at exit."));
    parser.addOptions(options.all());
}

QString helpText(const QCommandLineParser& parser, const QString& program) {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), program);
    return text;
}

// Why the arguments did not parse.
QString parseFailure(const QCommandLineParser& parser, const Options& options,
                     const QStringList& arguments) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return QStringLiteral("unknown option '%1%2'; the options are %3")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), echoed(name),
                 OptionNames);
    }
    // The only other error a parse meets: a value-taking option at the end, without its value.
    const QString& last = arguments.last();
    for (const QCommandLineOption* option : options.takingValues()) {
        if (last == QStringLiteral("--") + option->names().first()) {
            return QStringLiteral("%1 needs a value %2").arg(last, option->valueName());
        }
    }
    return parser.errorText().trimmed();
}

// --status or --cancel, when either is given.
std::optional<AskRunning> askedOfRunning(const QCommandLineParser& parser, const Options& options) {
    if (parser.isSet(options.status)) {
        return AskRunning::Status;
    }
    if (parser.isSet(options.cancel)) {
        return AskRunning::Cancel;
    }
    return std::nullopt;
}

// An argument that is no option, or options that do not go together.
std::optional<QString> misuse(const QCommandLineParser& parser, const Options& options) {
    if (!parser.positionalArguments().isEmpty()) {
        return QStringLiteral("unexpected argument '%1'; the options are %2")
            .arg(echoed(parser.positionalArguments().first()), OptionNames);
    }
    if (const std::optional<AskRunning> asked = askedOfRunning(parser, options)) {
        QStringList named = parser.optionNames();
        named.removeDuplicates();
        if (named.size() > 1) {
            const QCommandLineOption& option =
                *asked == AskRunning::Status ? options.status : options.cancel;
            return QStringLiteral("--%1 takes no other option").arg(option.names().first());
        }
    }
    if (parser.isSet(options.countdown) && parser.isSet(options.at)) {
        return QStringLiteral("--countdown and --at exclude each other");
    }
    if (parser.isSet(options.closeApp) && parser.isSet(options.noCloseApp)) {
        return QStringLiteral("--close-app and --no-close-app exclude each other");
    }
    return std::nullopt;
}

// Each reads one option's value into the window's choices, or says why it is not one: nothing
// when the option is not given.
std::optional<QString> readCountdown(const QCommandLineParser& parser, const Options& options,
                                     StartChoices& choices) {
    if (!parser.isSet(options.countdown)) {
        return std::nullopt;
    }
    const QString value = parser.value(options.countdown);
    choices.countdown = timeOfDay(value, false);
    if (choices.countdown) {
        return std::nullopt;
    }
    return QStringLiteral("--countdown '%1' is not a duration %2").arg(echoed(value), DurationForm);
}

std::optional<QString> readMoment(const QCommandLineParser& parser, const Options& options,
                                  StartChoices& choices) {
    if (!parser.isSet(options.at)) {
        return std::nullopt;
    }
    const QString value = parser.value(options.at);
    choices.at = moment(value);
    if (choices.at) {
        return std::nullopt;
    }
    return QStringLiteral("--at '%1' is not a moment %2").arg(echoed(value), MomentForm);
}

std::optional<QString> readAction(const QCommandLineParser& parser, const Options& options,
                                  StartChoices& choices) {
    if (!parser.isSet(options.action)) {
        return std::nullopt;
    }
    const QString value = parser.value(options.action);
    choices.actionIndex = actionIndex(value);
    if (choices.actionIndex) {
        return std::nullopt;
    }
    return QStringLiteral("--action '%1' is not one of %2").arg(echoed(value), actionForm());
}

std::optional<QString> readCloseApp(const QCommandLineParser& parser, const Options& options,
                                    StartChoices& choices) {
    if (!parser.isSet(options.closeApp)) {
        return std::nullopt;
    }
    const QString value = parser.value(options.closeApp);
    if (value.isEmpty()) {
        return QStringLiteral("--close-app needs a text that the window's title contains; "
                              "--no-close-app closes none");
    }
    choices.closeApp = value;
    return std::nullopt;
}

// What the options set in the window, or a bad argument for the first value that is none.
CommandLine windowChoices(const QCommandLineParser& parser, const Options& options,
                          const QString& program) {
    StartChoices choices;
    for (const auto read : {readCountdown, readMoment, readAction, readCloseApp}) {
        if (const std::optional<QString> refusal = read(parser, options, choices)) {
            return badArgument(program, *refusal);
        }
    }
    choices.noCloseApp = parser.isSet(options.noCloseApp);
    choices.start = parser.isSet(options.start);
    return choices;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& version) {
    const QString program = programName(arguments);
    const Options options;
    QCommandLineParser parser;
    describe(parser, options);
    if (!parser.parse(arguments)) {
        return badArgument(program, parseFailure(parser, options, arguments));
    }
    if (parser.isSet(options.help)) {
        return PrintAndExit{helpText(parser, program)};
    }
    if (parser.isSet(options.version)) {
        return PrintAndExit{QStringLiteral("halvora %1\n").arg(version)};
    }
    if (const std::optional<QString> refusal = misuse(parser, options)) {
        return badArgument(program, *refusal);
    }
    if (const std::optional<AskRunning> asked = askedOfRunning(parser, options)) {
        return *asked;
    }
    return windowChoices(parser, options, program);
}
