#pragma once

#include "core/settings/StandardFileSystemOps.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// File operations on real files that record each call in order and fail the chosen one.
class RecordingFileSystemOps final : public FileSystemOps {
public:
    enum class Step { CreateExclusive, Write, FlushToDisk, Close, Rename, FlushFolder };

    struct Call {
        Step step;
        std::filesystem::path path; // the file or folder; for a rename its target
        std::filesystem::path from; // for a rename, the file renamed
    };

    // The `count`-th call (from 1) of `step` fails with `error` and does nothing else.
    void failAt(Step step, std::error_code error, int count = 1) {
        failing_ = Failure{step, error, count};
    }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Step> steps() const {
        std::vector<Step> steps;
        for (const Call& call : calls_)
            steps.push_back(call.step);
        return steps;
    }

    std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override {
        open_ = file;
        return run({Step::CreateExclusive, file, {}},
                   [&] { return real_.createExclusive(file, handle); });
    }
    std::error_code write(Handle handle, std::string_view bytes) override {
        return run({Step::Write, open_, {}}, [&] { return real_.write(handle, bytes); });
    }
    std::error_code flushToDisk(Handle handle) override {
        return run({Step::FlushToDisk, open_, {}}, [&] { return real_.flushToDisk(handle); });
    }
    std::error_code close(Handle handle) override {
        // A failed close still closes, as the real ones do.
        const std::error_code closed = real_.close(handle);
        return run({Step::Close, open_, {}}, [&] { return closed; });
    }
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override {
        return run({Step::Rename, to, from}, [&] { return real_.rename(from, to); });
    }
    std::error_code flushFolder(const std::filesystem::path& folder) override {
        return run({Step::FlushFolder, folder, {}}, [&] { return real_.flushFolder(folder); });
    }

private:
    struct Failure {
        Step step;
        std::error_code error;
        int count;
    };

    template <typename Real> std::error_code run(Call call, Real real) {
        calls_.push_back(call);
        if (failing_ && failing_->step == call.step && --failing_->count == 0)
            return failing_->error;
        return real();
    }

    StandardFileSystemOps real_;
    std::vector<Call> calls_;
    std::optional<Failure> failing_;
    std::filesystem::path open_;
};
