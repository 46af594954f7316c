#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zendor::tools {

// A command's arguments as given: the positional ones in order, the values
// of the options that take one, and the flags.
struct Arguments {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;

    const QString& at(int i) const { return positional[i]; }
    bool has(const QString& option) const { return values.contains(option); }
    QString value(const QString& option) const { return values.value(option); }
    bool flag(const QString& name) const { return flags.contains(name); }
};

// One way of calling a command as --help shows it: the line after
// "zendor-db " and the lines explaining it.
struct Form {
    QString synopsis;
    QString explanation;  // lines separated by '\n'
};

// One command of zendor-db: its name, what it takes, its part of --help and
// what runs it. Anything else on its command line shows the usage (exit 2).
struct Command {
    QString name;
    int positional = 0;         // how many arguments besides the options
    QStringList valued = {};    // options followed by their value
    QStringList flags = {};     // options standing alone
    QStringList required = {};  // of the valued options, those that must be given
    // Its forms in --help; a function, as some name what is known only at
    // run time (the user's zendor.ini).
    QList<Form> (*usage)() = nullptr;
    // What the names and the number of the arguments do not say (an option
    // that fits only one form); nullptr when there is nothing more.
    bool (*fits)(const Arguments& given) = nullptr;
    // The exit code; refusals are thrown (ToolError, data::DbError).
    int (*run)(const Arguments& given) = nullptr;
    // It lays out text, which takes fonts: Qt's offscreen platform is started.
    bool drawsText = false;
};

// The commands, in the order --help lists them.
const QList<Command>& commands();

// The command NAME, nullptr when there is none.
const Command* findCommand(const QString& name);

// ARGS (what follows the command's name) read by COMMAND's options: nullopt
// when an option is unknown, repeated or lacks its value, a required one is
// missing, the number of positional arguments is not the command's, or
// fits() refuses them. An empty file name is refused (ToolError).
std::optional<Arguments> parseArguments(const Command& command, const QStringList& args);

// The text of `zendor-db --help`, also shown on a wrong command line.
QString usageText();

}  // namespace zendor::tools
