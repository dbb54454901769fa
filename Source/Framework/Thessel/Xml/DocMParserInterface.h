// The document supports that parse: from a file, a text or a byte buffer, into the
// wrapper's document record. Also owns the rule for the XML declaration of in-memory data:
// data whose declaration names no encoding is parsed behind the standard UTF-8 declaration.
#pragma once

#include <memory>
#include <string>

#include "DocMInterface.h"
#include "WinTypes.h"
#include "ZelkString.h"

class DocMParserInterface : public DocMInterface
{
public:
    // heap: as the class operator new reported it. Parsing kinds have no memory worker.
    explicit DocMParserInterface(HANDLE heap);
    virtual ~DocMParserInterface();

    // Parses the file szSrcFile (the caller's text) into stReturn, clearing what it held;
    // true when stReturn holds a usable document. The attached wrapper's thread.
    virtual bool ParseFile(LPCTSTR szSrcFile, zelkDOMDocumentType& stReturn) = 0;
    // Parses the NUL-terminated text szStream (the caller's) as the byte form does.
    virtual bool ParseStream(LPCTSTR szStream, zelkDOMDocumentType& stReturn);
    // Parses nLen bytes at szStream (the caller's, only read).
    virtual bool ParseStream(LPBYTE szStream, zelkDOMDocumentType& stReturn, int nLen) = 0;
    // True when the data must be parsed behind the standard declaration: it is 37 bytes or
    // shorter, or its first 38 bytes do not hold both "?xml" and "encoding" (any case).
    virtual bool VerifyXMLHeader(LPBYTE szStream, int nLen);
    // A new buffer, owned by the caller and freed with delete[]: the standard declaration
    // followed by the data without its own declaration, NUL-terminated; nLen becomes the new
    // length (without the NUL). Null, with the last error set, when the data's declaration
    // is not closed within its first 254 bytes.
    virtual LPBYTE PrependXMLHeader(LPBYTE szStream, int& nLen);

    // Whether the nLen bytes at pData begin with their root element, with neither a
    // declaration nor a byte-order mark: the parser reads them as UTF-8 XML 1.0 as they are,
    // as the standard header would declare them.
    static bool BeginsWithRootElement(const BYTE* pData, int nLen);
    // The bytes a stream parse reads for the nLen bytes at pData, by the two rules above, in
    // strOut: false when the data's own declaration is not closed (the parse refuses it).
    static bool BytesToParse(const BYTE* pData, int nLen, std::string& strOut);

    // `<?xml version="1.0" encoding="utf-8"?>`, 38 characters.
    static const char* const kStandardXMLHeader;

protected:
    // VerifyXMLHeader's rule.
    static bool NeedsStandardHeader(const BYTE* pData, int nLen);
    // How many bytes of the data PrependXMLHeader drops (its declaration, or a leading
    // byte-order mark when there is none), or -1 when the
    // declaration is not closed within the first 254 bytes.
    static int DeclarationLength(const BYTE* pData, int nLen);
    // The name of in-memory data in messages: its first bytes, at most 30, up to a NUL.
    static zelkString GetStreamIdentifier(const BYTE* pData, int nLen);
    // The checks and bookkeeping before a byte-stream parse: false, with the last error set,
    // for a missing or non-positive-length buffer; else names the data to the reporter and
    // the memory tracker.
    bool BeginStreamParse(LPBYTE szStream, int nLen);
    // The bytes to parse: szStream itself (as it is when it begins with its root element),
    // or a standard-declaration copy held in pWithHeader (nLen then becomes its length).
    // Null when the copy cannot be made.
    const BYTE* StreamWithHeader(LPBYTE szStream, int& nLen, std::unique_ptr<BYTE[]>& pWithHeader);
};
