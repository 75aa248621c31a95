/*
 * Turns the code a program start gave back into one sentence that ends with FILE; 0 reads as
 * SE_ERR_OOM does, and any code without a case of its own is given by its number.
 */
#include "start_error.h"

#include "win/process.h"
#include "win/shell.h"

std::string startErrorText(unsigned code, const std::string& file) {
    switch (code) {
    case 0:
    case SE_ERR_OOM: return "the PC is out of memory or resources: " + file;
    case SE_ERR_FNF: return "the file was not found: " + file;
    case SE_ERR_PNF: return "the path was not found: " + file;
    case SE_ERR_ACCESSDENIED: return "access to the file was denied: " + file;
    case ERROR_BAD_FORMAT: return "the file is not a program of the PC: " + file;
    case SE_ERR_NOASSOC: return "no program is associated with the file: " + file;
    default: return "the file cannot be started (error " + std::to_string(code) + "): " + file;
    }
}
