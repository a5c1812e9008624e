// The process-wide record behind LogRecorder::Callback.
#include "LogRecorder.h"

#include <mutex>

namespace lumivale::host
{
namespace
{
std::mutex recordMutex;
std::vector<std::string>& Record()
{
    static std::vector<std::string> record;
    return record;
}

void FFGL_CALL Append(const char* message)
{
    std::lock_guard<std::mutex> lock(recordMutex);
    Record().emplace_back(message != nullptr ? message : "(null)");
}
} // namespace

ffgl::LogFunction LogRecorder::Callback()
{
    return &Append;
}

std::vector<std::string> LogRecorder::Messages()
{
    std::lock_guard<std::mutex> lock(recordMutex);
    return Record();
}

void LogRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(recordMutex);
    Record().clear();
}
} // namespace lumivale::host
