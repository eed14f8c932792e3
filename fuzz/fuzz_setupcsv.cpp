// The set-up jobs over any spreadsheet export: the same bytes as a class list
// and as a word list. Only planned, never written.
#include "fuzzutil.h"
#include "setup/jobs.h"
#include "setup/spreadsheet.h"

#include <stdexcept>

// Each input goes through both planners and nothing is written to a target; a SetupError counts as
// a normal rejection of the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vc::setup;
    const QString folder = vc::fuzz::scratch() + QStringLiteral("data");
    // The data folder's shared file is written only once per process by the static initializer,
    // while the CSV is rewritten for every input.
    static const bool school = [&folder] {
        vc::fuzz::writeFile(folder + QStringLiteral("/共通データ.txt"), QByteArray("4,\"juku\",0,0,0,0,0,0,0,0\r\n"));
        return true;
    }();
    (void)school;
    const QString csv = vc::fuzz::scratch() + QStringLiteral("input.csv");
    vc::fuzz::writeFile(csv, vc::fuzz::bytesOf(data, size));
    // The bytes are read first as a class list; the error's text is read so that message building
    // also runs on bad input.
    try {
        (void)planRoster({folder, csv, QDate(2026, 12, 11)});
    } catch (const SetupError& e) {
        (void)e.text();
    }
    // The same bytes then go through planCourse as a word list, once with threeLevels off and once
    // with it on.
    for (bool threeLevels : {false, true}) {
        CourseJob job;
        job.programFolder = vc::fuzz::scratch() + QStringLiteral("juku/単語");
        job.wordsPath = csv;
        job.title = QStringLiteral("英単語");
        job.dataFolder = folder;
        job.threeLevels = threeLevels;
        try {
            (void)planCourse(job, Installation{});
        } catch (const SetupError& e) {
            (void)e.text();
        }
    }
    return 0;
}
