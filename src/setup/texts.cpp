/*
 * Builds, line by line, the texts that set-up writes: the format table, two editable notice pages,
 * two shell launchers and a desktop entry. Helpers in the unnamed namespace escape values for each
 * target. They use single-quote shell quoting, HTML escaping, backslash doubling for desktop-entry
 * values, and 1/0 flags.
 */
#include "texts.h"

namespace vc::setup {
namespace {

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // Each ' becomes '\'' (end the quoted run, an escaped quote, reopen), so it's becomes
    // 'it'\''s' and the shell reads back the text unchanged.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString html(const QString& text)
{
    return text.toHtmlEscaped();
}

QString desktopValue(QString text)
{
    // Only the backslash is doubled, so a\b becomes a\\b.
    return text.replace(u'\\', QStringLiteral("\\\\"));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList formatLines(bool threeLevels, bool choices, bool tiles)
{
    // Only the three flags vary; with threeLevels on and the others off, the lines read
    // "３レベル,1,…", "選択肢,0,…" and "文字パネル,0,…".
    return {
        QStringLiteral("３レベル,%1,1なら1単元3レベル").arg(flag(threeLevels)),
        QStringLiteral("選択肢,%1,選択肢リストの既定").arg(flag(choices)),
        QStringLiteral("選択ラベル,1,0なら確定後に隠す"),
        QStringLiteral("文字パネル,%1,文字パネルの既定").arg(flag(tiles)),
        QStringLiteral("レベル名1,1,1番目のレベル"),
        QStringLiteral("レベル名2,2,2番目のレベル"),
        QStringLiteral("レベル名3,3,3番目のレベル"),
    };
}

QStringList nameNoticePage(const QString& title)
{
    // The title is HTML-escaped before it goes into the heading, so A&B is written as A&amp;B.
    return {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"Shift_JIS\">"),
        QStringLiteral("<title>お知らせ</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=\"#fffbe8\">"),
        QStringLiteral("<h3>%1</h3>").arg(html(title)),
        QStringLiteral("<ul>"),
        QStringLiteral("<li>自分の名前を選んで「名前を選んでココをクリック」を押してください。</li>"),
        QStringLiteral("<li>終わったら「ﾌﾟﾟﾛｸﾞﾗﾑメニューへ(0)」で戻ります。</li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("<!-- 先生へ: このページ（PageName.htm）は自由に書き換えられます。 -->"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
}

QStringList resultsNoticePage()
{
    return {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"Shift_JIS\">"),
        QStringLiteral("<title>成績のお知らせ</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=\"#eef6ff\">"),
        QStringLiteral("<p><b>がんばりポイント</b>：合格基準タイムより速いほどポイントが増えます。</p>"),
        QStringLiteral("<p>同じレベルのやりすぎに注意。次のレベルに進みましょう。</p>"),
        QStringLiteral("<!-- 先生へ: このページ（PageSeisekisita.htm）は自由に書き換えられます。 -->"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
}

QStringList launcherScript(const QString& program)
{
    // readlink -f resolves the script's real path, so the folder passed is the script's own folder
    // even when it is started through a symlink; "$@" passes every argument on.
    return {QStringLiteral("#!/bin/sh"),
            QStringLiteral("# Starts Vocarimo for the course of this folder (written by vocarimo-setup)."),
            QStringLiteral("exec %1 --program-folder \"$(dirname \"$(readlink -f \"$0\")\")\" \"$@\"").arg(shellQuoted(program))};
}

QStringList menuScript(const QString& menuProgram)
{
    // The two dirname calls climb from the script to its folder's parent, which is the folder
    // whose courses the menu lists.
    return {QStringLiteral("#!/bin/sh"),
            QStringLiteral("# The program menu: lists the courses beside this folder (written by vocarimo-setup)."),
            QStringLiteral("exec %1 --parent \"$(dirname \"$(dirname \"$(readlink -f \"$0\")\")\")\" \"$@\"")
                .arg(shellQuoted(menuProgram))};
}

QStringList desktopEntry(const QString& name, const QString& exec, const QString& icon)
{
    // Only Name is escaped here; Exec and Icon go in exactly as given.
    return {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=%1").arg(desktopValue(name)),
        QStringLiteral("Comment=Vocarimo の教材"),
        QStringLiteral("Exec=%1").arg(exec),
        QStringLiteral("Icon=%1").arg(icon),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Education;"),
    };
}

} // namespace vc::setup
