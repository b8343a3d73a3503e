#include "app/CommandLine.h"

#include "core/EchoedText.h"
#include "core/SessionEnd.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace {

constexpr int BadArguments = 2;

const QString DurationForm = QStringLiteral("H:MM:SS from 0:00:00 to 23:59:59");
const QString MomentForm =
    QStringLiteral("[YYYY-MM-DD ]HH:MM[:SS], a day from 1601-01-01 to 9999-12-31");

// An argument as a message quotes it: one short line, whatever it holds.
QString echoed(const QString& argument) {
    return QString::fromStdString(echoedText(argument.toStdString()));
}

PrintAndExit badArgument(const QString& program, const QString& what) {
    return {program + QStringLiteral(": ") + what + QLatin1Char('\n'), true, BadArguments};
}

// A time of day of hours (one or two digits), minutes and, when `secondsOptional`, seconds.
std::optional<TDateTime> timeOfDay(const QString& text, bool secondsOptional) {
    static const QRegularExpression full(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    static const QRegularExpression shortForm(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = (secondsOptional ? shortForm : full).match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return timeValue(static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                     static_cast<std::uint16_t>(second), 0);
}

std::optional<StartChoices::Moment> moment(const QString& text) {
    static const QRegularExpression withDay(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) +(\\S+)$"));
    StartChoices::Moment result;
    QString time = text.trimmed();
    if (const QRegularExpressionMatch match = withDay.match(time); match.hasMatch()) {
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

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& version) {
    // The name the program was started by, as its messages quote any text from outside.
    const QString program = arguments.isEmpty() ? QStringLiteral("halvora")
                                                : echoed(QFileInfo(arguments.first()).fileName());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ends the session at a chosen moment: after a countdown or at a clock time, "
                       "it powers off, reboots or logs off.\nThe options set the window for this "
                       "run; what the window then holds is saved at exit."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Print the version and exit."));
    const QCommandLineOption countdown(QStringLiteral("countdown"),
                                       QStringLiteral("Countdown mode with this duration."),
                                       QStringLiteral("H:MM:SS"));
    const QCommandLineOption at(
        QStringLiteral("at"),
        QStringLiteral("Real-time mode at this time of day: today, or on the day given."),
        QStringLiteral("[YYYY-MM-DD ]HH:MM[:SS]"));
    const QCommandLineOption action(QStringLiteral("action"),
                                    QStringLiteral("What happens when the time is up."),
                                    actionWords().join(QLatin1Char('|')));
    const QCommandLineOption closeApp(
        QStringLiteral("close-app"),
        QStringLiteral("First press Escape in the window whose title contains TEXT."),
        QStringLiteral("TEXT"));
    const QCommandLineOption noCloseApp(QStringLiteral("no-close-app"),
                                        QStringLiteral("Close no application first."));
    const QCommandLineOption start(QStringLiteral("start"),
                                   QStringLiteral("Press Start once the window is shown."));
    const QCommandLineOption status(
        QStringLiteral("status"),
        QStringLiteral(
            "Print each running Halvora's countdown, or idle, and exit: 1 when none runs."));
    const QCommandLineOption cancel(
        QStringLiteral("cancel"),
        QStringLiteral("Cancel every running countdown as its window's Cancel does, print what was "
                       "canceled, and exit: 1 when none was counting."));
    parser.addOptions(
        {help, versionOption, countdown, at, action, closeApp, noCloseApp, start, status, cancel});

    const QString options =
        QStringLiteral("--help, --version, --countdown, --at, --action, --close-app, "
                       "--no-close-app, --start, --status, --cancel");
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            return badArgument(
                program, QStringLiteral("unknown option '%1%2'; the options are %3")
                             .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                  echoed(name), options));
        }
        // The only other error a parse meets: a value-taking option at the end, without its value.
        const QString& last = arguments.last();
        for (const QCommandLineOption* option : {&countdown, &at, &action, &closeApp}) {
            if (last == QStringLiteral("--") + option->names().first()) {
                return badArgument(
                    program, QStringLiteral("%1 needs a value %2").arg(last, option->valueName()));
            }
        }
        return badArgument(program, parser.errorText().trimmed());
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), program);
        return PrintAndExit{text};
    }
    if (parser.isSet(versionOption)) {
        return PrintAndExit{QStringLiteral("halvora %1\n").arg(version)};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return badArgument(program,
                           QStringLiteral("unexpected argument '%1'; the options are %2")
                               .arg(echoed(parser.positionalArguments().first()), options));
    }
    if (parser.isSet(status) || parser.isSet(cancel)) {
        const QCommandLineOption& asked = parser.isSet(status) ? status : cancel;
        QStringList named = parser.optionNames();
        named.removeDuplicates();
        if (named.size() > 1) {
            return badArgument(
                program, QStringLiteral("--%1 takes no other option").arg(asked.names().first()));
        }
        return parser.isSet(status) ? AskRunning::Status : AskRunning::Cancel;
    }
    if (parser.isSet(countdown) && parser.isSet(at)) {
        return badArgument(program, QStringLiteral("--countdown and --at exclude each other"));
    }
    if (parser.isSet(closeApp) && parser.isSet(noCloseApp)) {
        return badArgument(program,
                           QStringLiteral("--close-app and --no-close-app exclude each other"));
    }

    StartChoices choices;
    if (parser.isSet(countdown)) {
        choices.countdown = timeOfDay(parser.value(countdown), false);
        if (!choices.countdown) {
            return badArgument(program, QStringLiteral("--countdown '%1' is not a duration %2")
                                            .arg(echoed(parser.value(countdown)), DurationForm));
        }
    }
    if (parser.isSet(at)) {
        choices.at = moment(parser.value(at));
        if (!choices.at) {
            return badArgument(program, QStringLiteral("--at '%1' is not a moment %2")
                                            .arg(echoed(parser.value(at)), MomentForm));
        }
    }
    if (parser.isSet(action)) {
        choices.actionIndex = actionIndex(parser.value(action));
        if (!choices.actionIndex) {
            return badArgument(program, QStringLiteral("--action '%1' is not one of %2")
                                            .arg(echoed(parser.value(action)), actionForm()));
        }
    }
    if (parser.isSet(closeApp)) {
        if (parser.value(closeApp).isEmpty()) {
            return badArgument(program,
                               QStringLiteral("--close-app needs a text that the window's title "
                                              "contains; --no-close-app closes none"));
        }
        choices.closeApp = parser.value(closeApp);
    }
    choices.noCloseApp = parser.isSet(noCloseApp);
    choices.start = parser.isSet(start);
    return choices;
}
