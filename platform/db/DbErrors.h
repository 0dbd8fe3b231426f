#pragma once
// Error numbers the data layer raises (as RuntimeError), beside those of
// platform/system/RuntimeError.h.
namespace DbErr {
constexpr int NoCurrentRecord = 3021;     // "No hay un registro activo."
constexpr int TableExclusive = 3008;      // a file is locked by another program
constexpr int NoCurrentIndex = 3019;      // Seek without an index
constexpr int NotAnIndex = 3800;          // unknown index name
constexpr int ItemNotFound = 3265;        // unknown column name
constexpr int FieldNotUpdatable = 3164;   // writing id
constexpr int RecordDeleted = 3167;       // the current row was deleted
constexpr int TableNotAvailable = 3078;   // the table could not be opened
constexpr int NoTransaction = 3034;       // CommitTrans/Rollback without BeginTrans
constexpr int Locked = 3218;              // a write met a lock of another program
constexpr int WriteFailed = 3043;         // any other failed write or read
constexpr int InvalidComparison = 3001;   // Seek with a comparison other than "="
constexpr int CommitUncertain = 3046;     // a failed COMMIT whose outcome could not be read back
}
