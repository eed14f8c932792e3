#pragma once
// The small school of the class progress tests: three course levels around a
// practice level, on 10 May 2024, with
//   12 高橋 (中３)  level 4 five times today, slowly: practised too much, not cleared;
//                   a time-out on level 3, which is no valid run
//    9 伊藤 (中２)  level 1 twice, ten days ago: fast enough, but outside the judgement period
//   10 =1+2 (中１)  no run at all, and a name a spreadsheet would take for a formula
//    7 山田 花子 (中１) level 1 cleared today, level 3 cleared and practised too much today,
//                   level 4 once three days ago
//    8 佐藤 (小１)  level 1 cleared today: outside the filter "中学生全体"
// Levels: 1 "pUnit1", 2 "p練習" (practice), 3 "pUnit2", 4 "pUnit3"; clearing
// takes 20 points in 2 runs within 7 days, 5 runs within 1 day are too many.
#include "scoredschool.h"

namespace vc::test {

inline void layOutProgressSchool(ScoredSchool& school)
{
    school.setLevels(4, {QStringLiteral("pUnit1"), QStringLiteral("p練習"), QStringLiteral("pUnit2"), QStringLiteral("pUnit3")});
    school.addStudent(7, QStringLiteral("山田　花子"), 2011);
    school.addStudent(8, QStringLiteral("佐藤"), 2017);
    school.addStudent(9, QStringLiteral("伊藤"), 2010);
    school.addStudent(10, QStringLiteral("=1+2"), 2011);
    school.addStudent(12, QStringLiteral("高橋"), 2009);
    school.state->settings.SchoolName = QStringLiteral("みどり塾");

    school.addRuns(7, 1, 10, 2);      // 2 × 20 points today
    school.addRuns(7, 3, 40, 5);      // 5 × 5 points today
    school.addRuns(7, 4, 20, 1, 3);   // 10 points three days ago
    school.addRuns(8, 1, 10, 2);
    school.addRuns(9, 1, 10, 2, 10);  // 40 points, ten days ago
    school.addRuns(12, 4, 200, 5);    // 5 × 1 point today
    school.addRuns(12, 3, 99999, 1);  // a time-out
}

// The roster file the report's student list reads.
inline void writeProgressRoster(ScoredSchool& school)
{
    writeCp932(school.state->paths.DataFolder + QStringLiteral("新名簿.txt"),
               {QStringLiteral("7,2011,0,0,\"山田　花子\",0,\"\",\"\""), QStringLiteral("8,2017,0,0,\"佐藤\",0,\"\",\"\""),
                QStringLiteral("9,2010,0,0,\"伊藤\",0,\"\",\"\""), QStringLiteral("10,2011,0,0,\"=1+2\",0,\"\",\"\""),
                QStringLiteral("12,2009,0,0,\"高橋\",0,\"\",\"\"")});
}

} // namespace vc::test
