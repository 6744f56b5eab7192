/*
 * Stamps out concrete collection classes from CArray, CList and CMap through three macros, one for
 * each shape. Each class takes its storage and element access from its template base and adds a
 * run-time class, typedefs naming its element types, and an override of Serialize. Serialize is
 * only declared here, so a new entry also needs a definition of it and the IMPLEMENT_ macro that
 * matches its DECLARE_ one. The generating macros are undefined at the end so that they don't
 * reach including code.
 */
#pragma once

#pragma GCC visibility push(default)

// MFC's fixed-type collections, as instances of the templates with their run-time classes.
// The ones MFC makes serializable are DECLARE_SERIAL; those of untyped pointers and of UINT
// are DECLARE_DYNAMIC and store nothing.

#include "afxobject.h"
#include "afxstr.h"
#include "afxtempl.h"

#include <windows.h>

// The declare argument is itself a macro name; it expands only once the body puts (class_name)
// after it. The public label that follows fixes the access of the typedefs and constructor,
// whatever access that expansion leaves. The body ends without a semicolon, so each use supplies
// it.
#define AFX_FIXED_ARRAY(class_name, type, arg_type, declare)                                       \
    class class_name : public CArray<type, arg_type>                                               \
    {                                                                                              \
        declare(class_name) public : typedef type BASE_TYPE;                                       \
        typedef arg_type BASE_ARG_TYPE;                                                            \
        class_name() = default;                                                                    \
        void Serialize(CArchive& ar) override;                                                     \
    }

// The default block size lets this one constructor double as the default constructor, which
// DECLARE_SERIAL classes need to be created while loading. It is explicit so that a plain integer
// doesn't convert to a list.
#define AFX_FIXED_LIST(class_name, type, arg_type, declare)                                        \
    class class_name : public CList<type, arg_type>                                                \
    {                                                                                              \
        declare(class_name) public : typedef type BASE_TYPE;                                       \
        typedef arg_type BASE_ARG_TYPE;                                                            \
        explicit class_name(INT_PTR nBlockSize = 10)                                               \
            : CList<type, arg_type>(nBlockSize)                                                    \
        {}                                                                                         \
        void Serialize(CArchive& ar) override;                                                     \
    }

// Key types come first, then value types, each as the stored type followed by the type used to
// pass it.
#define AFX_FIXED_MAP(class_name, key, arg_key, value, arg_value, declare)                         \
    class class_name : public CMap<key, arg_key, value, arg_value>                                 \
    {                                                                                              \
        declare(class_name) public : typedef key BASE_KEY;                                         \
        typedef arg_key BASE_ARG_KEY;                                                              \
        typedef value BASE_VALUE;                                                                  \
        typedef arg_value BASE_ARG_VALUE;                                                          \
        explicit class_name(INT_PTR nBlockSize = 10)                                               \
            : CMap<key, arg_key, value, arg_value>(nBlockSize)                                     \
        {}                                                                                         \
        void Serialize(CArchive& ar) override;                                                     \
    }

// Elements of the object collections are written and read as objects, with their classes.
template <>
void AFXAPI SerializeElements<CObject*>(CArchive& ar, CObject** pElements, INT_PTR nCount);

AFX_FIXED_ARRAY(CByteArray, BYTE, BYTE, DECLARE_SERIAL);
AFX_FIXED_ARRAY(CWordArray, WORD, WORD, DECLARE_SERIAL);
AFX_FIXED_ARRAY(CDWordArray, DWORD, DWORD, DECLARE_SERIAL);
AFX_FIXED_ARRAY(CUIntArray, UINT, UINT, DECLARE_DYNAMIC);
AFX_FIXED_ARRAY(CPtrArray, void*, void*, DECLARE_DYNAMIC);
// The elements are plain pointers: removing one, or destroying the array, doesn't delete the
// object, so the owner must do that.
AFX_FIXED_ARRAY(CObArray, CObject*, CObject*, DECLARE_SERIAL);
// Strings are stored as CString but passed by const reference, which saves a copy on the way in.
AFX_FIXED_ARRAY(CStringArray, CString, const CString&, DECLARE_SERIAL);

AFX_FIXED_LIST(CPtrList, void*, void*, DECLARE_DYNAMIC);
AFX_FIXED_LIST(CObList, CObject*, CObject*, DECLARE_SERIAL);
AFX_FIXED_LIST(CStringList, CString, const CString&, DECLARE_SERIAL);

AFX_FIXED_MAP(CMapWordToPtr, WORD, WORD, void*, void*, DECLARE_DYNAMIC);
AFX_FIXED_MAP(CMapPtrToWord, void*, void*, WORD, WORD, DECLARE_DYNAMIC);
AFX_FIXED_MAP(CMapPtrToPtr, void*, void*, void*, void*, DECLARE_DYNAMIC);
AFX_FIXED_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*, DECLARE_SERIAL);
AFX_FIXED_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*, DECLARE_DYNAMIC);
AFX_FIXED_MAP(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*, DECLARE_SERIAL);
// Both key and value are passed as LPCTSTR but held as CString, so the map keeps its own text and
// the caller's buffers may go away after an insertion.
AFX_FIXED_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR, DECLARE_SERIAL);

#undef AFX_FIXED_ARRAY
#undef AFX_FIXED_LIST
#undef AFX_FIXED_MAP

#pragma GCC visibility pop
