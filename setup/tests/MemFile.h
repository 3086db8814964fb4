// A byte string opened as a read-only stdio file.
#pragma once
#include <cstdio>
#include <string>

class MemFile {
public:
    explicit MemFile(const std::string &data) : m_data(data)
    {
        // fmemopen refuses a zero-sized buffer; an empty file is a temporary file.
        m_pFile = m_data.empty() ? std::tmpfile() : fmemopen(&m_data[0], m_data.size(), "rb");
    }
    ~MemFile()
    {
        if (m_pFile)
            std::fclose(m_pFile);
    }
    MemFile(const MemFile &) = delete;
    MemFile &operator=(const MemFile &) = delete;
    FILE *Get() const { return m_pFile; }

private:
    std::string m_data;
    FILE *m_pFile;
};
