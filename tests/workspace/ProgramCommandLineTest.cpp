// The built program's command line and its start without a display, run as a user would.
#include "app/Product.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct Outcome
{
    int code = -1;
    QString out;
};

Outcome runProgram(const QStringList& args, bool display)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HUSHWRIGHT_PROGRAM), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(ProgramCommandLine, InformationalOptions)
{
    struct Case
    {
        QStringList args;
        int code;
        const char* first; // the first line of the output
        int lines;
    };
    const QString version = Qorva::productVersionText();
    const Case cases[] = {
        {{"--version"}, 0, nullptr, 1},
        {{"picture.png", "--version"}, 0, nullptr, 1},
        {{"--version", "--qt"}, 0, nullptr, 1},
        {{"--qt"}, 0, "QLibraryInfo paths:", 16},
        {{"--console", "--qt"}, 0, "QLibraryInfo paths:", 16},
    };
    for (const Case& c : cases) {
        const Outcome r = runProgram(c.args, false);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), c.lines) << r.out.toStdString();
        EXPECT_EQ(lines.front(), c.first ? QString::fromLatin1(c.first) : version) << c.args.join(' ').toStdString();
    }
}

TEST(ProgramCommandLine, NoDisplayIsOneLineAndExitOne)
{
    for (const QStringList& args : {QStringList{}, QStringList{"--Version"}, QStringList{"-version"}}) {
        const Outcome r = runProgram(args, false);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << r.out.toStdString();
        EXPECT_TRUE(lines.front().contains("xvfb-run ./run.sh")) << r.out.toStdString();
    }
}

} // namespace
