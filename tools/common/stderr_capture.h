// Captures what is written to std::cerr, from any thread, as lines.
#pragma once

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

// Takes the place of std::cerr's buffer while it lives, so the text is kept in memory and not
// passed on. Single characters and blocks both end in xsputn, which splits them at newlines under
// the lock the readers also take.
class StderrCapture : public std::streambuf
{
public:
    StderrCapture() : previous_(std::cerr.rdbuf(this)) {}
    // Nested captures must end in reverse order, since each puts back the buffer it found.
    ~StderrCapture() override { std::cerr.rdbuf(previous_); }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.clear();
        partial_.clear();
    }
    std::string Pending() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return partial_;
    }

protected:
    // With no put area set, each single character put lands here.
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
        {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (std::streamsize i = 0; i < count; ++i)
        {
            if (text[i] == '\n')
            {
                // "a\nb" stores "a" and leaves "b" pending until its newline comes.
                lines_.push_back(partial_);
                partial_.clear();
            }
            else
                partial_ += text[i];
        }
        return count;
    }

private:
    std::streambuf* previous_;
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::string partial_;
};
