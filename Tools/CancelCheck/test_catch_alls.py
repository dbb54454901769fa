"""Tests of the catch-all check: each kind of clause it lets pass, each it refuses, and what
it must not be fooled by. Run with:
python3 -m unittest discover -s Tools/CancelCheck -p "test_*.py"
"""

import contextlib
import io
import os
import tempfile
import textwrap
import unittest

import catch_alls


def faults(code, relative="Source/Lib/File.cpp"):
    """The lines at fault, each with the first words of why."""
    return [(line, why.split(":")[0]) for line, why in catch_alls.faults_in(relative, textwrap.dedent(code))]


SWALLOWS = "catch (...) swallows a cancel"
IN_DESTRUCTOR = "catch (...) in a destructor"
IN_NOEXCEPT = "catch (...) in a noexcept function"


class ClauseTest(unittest.TestCase):
    def test_each_kind_of_clause(self):
        # (what, the function's text, the faults expected: (line, why))
        rows = [
            ("swallows", """
                void f()
                {
                    try { g(); }
                    catch (...)
                    {
                        Log("failed");
                    }
                }""", [(5, SWALLOWS)]),
            ("empty", "void f() { try { g(); } catch (...) {} }", [(1, SWALLOWS)]),
            ("passes first", """
                bool f()
                {
                    try { return g(); }
                    catch (...)
                    {
                        ThreadCancel::PassOn();
                        return false;
                    }
                }""", []),
            ("passes too late", """
                void f()
                {
                    try { g(); }
                    catch (...)
                    {
                        Log("failed");
                        ThreadCancel::PassOn();
                    }
                }""", [(5, SWALLOWS)]),
            ("a typed clause is no catch-all", "void f() { try { g(); } catch (const std::exception&) {} }", []),
            ("lets go", """
                void f(Packet* p)
                {
                    try { Send(p); }
                    catch (...)
                    {
                        if (ThreadCancel::Cancelling())
                        {
                            delete p;
                            throw;
                        }
                        Log("failed");
                    }
                }""", []),
            ("lets go in one statement", """
                void f()
                {
                    try { g(); }
                    catch (...)
                    {
                        if (ThreadCancel::Cancelling())
                            throw;
                        Log("failed");
                    }
                }""", []),
            ("asks the other way round", """
                void f()
                {
                    try { g(); }
                    catch (...)
                    {
                        if (!ThreadCancel::Cancelling())
                            throw;
                    }
                }""", [(5, SWALLOWS)]),
            ("lets go but returns first", """
                bool f()
                {
                    try { return g(); }
                    catch (...)
                    {
                        if (ThreadCancel::Cancelling())
                        {
                            return false;
                            throw;
                        }
                    }
                    return true;
                }""", [(5, SWALLOWS)]),
            ("rethrows", """
                void f(Doc* p)
                {
                    try { Fill(p); }
                    catch (...)
                    {
                        p->release();
                        throw;
                    }
                }""", []),
            ("rethrows only sometimes", """
                void f(Doc* p)
                {
                    try { Fill(p); }
                    catch (...)
                    {
                        if (p != nullptr)
                            throw;
                    }
                }""", [(5, SWALLOWS)]),
            ("rethrows after a way out", """
                void f(Doc* p)
                {
                    for (;;)
                    {
                        try { Fill(p); }
                        catch (...)
                        {
                            if (p == nullptr)
                                break;
                            throw;
                        }
                    }
                }""", [(7, SWALLOWS)]),
        ]
        for what, code, expected in rows:
            with self.subTest(what):
                self.assertEqual(expected, faults(code))

    def test_a_helper_of_the_same_file_passes_only_when_it_opens_with_the_pass(self):
        code = """
            void Queue::Report(const char* sz)
            {
                ThreadCancel::PassOn();
                Log(sz);
            }
            void Queue::Quiet(const char* sz)
            {
                Log(sz);
                ThreadCancel::PassOn();
            }
            void Queue::Post()
            {
                try { Signal(); }
                catch (...)
                {
                    Report("(%s) post failed");
                }
                try { Signal(); }
                catch (...)
                {
                    Quiet("(%s) post failed");
                }
            }"""
        self.assertEqual([(20, SWALLOWS)], faults(code))

    def test_destructors_and_noexcept_functions_hold_the_cancel_off_instead(self):
        rows = [
            ("destructor", """
                Doc::~Doc()
                {
                    try { Release(); }
                    catch (...)
                    {
                        ThreadCancel::PassOn();
                    }
                }""", [(5, IN_DESTRUCTOR)]),
            ("destructor in its class", """
                class Doc
                {
                public:
                    virtual ~Doc() override
                    {
                        try { Release(); }
                        catch (...)
                        {
                            throw;
                        }
                    }
                };""", [(8, IN_DESTRUCTOR)]),
            ("noexcept", """
                void* Heap::Take(size_t n) noexcept
                {
                    try { return Alloc(n); }
                    catch (...)
                    {
                        ThreadCancel::PassOn();
                        return nullptr;
                    }
                }""", [(5, IN_NOEXCEPT)]),
            ("noexcept(false)", """
                void Heap::Give(void* p) noexcept(false)
                {
                    try { Free(p); }
                    catch (...)
                    {
                        ThreadCancel::PassOn();
                    }
                }""", []),
            ("paused destructor", """
                Doc::~Doc()
                {
                    CancelPause noCancel;
                    try { Release(); }
                    catch (...)
                    {
                    }
                }""", []),
            ("paused around the clause", """
                void Doc::Clear()
                {
                    if (m_p != nullptr)
                    {
                        CancelPause noCancel;
                        try { Release(); }
                        catch (...)
                        {
                        }
                    }
                }""", []),
        ]
        for what, code, expected in rows:
            with self.subTest(what):
                self.assertEqual(expected, faults(code))

    def test_a_pause_holds_only_where_its_scope_reaches(self):
        rows = [
            ("ended before the clause", """
                void Doc::Clear()
                {
                    {
                        CancelPause noCancel;
                        Release();
                    }
                    try { Release(); }
                    catch (...)
                    {
                    }
                }""", [(9, SWALLOWS)]),
            ("after the clause", """
                void Doc::Clear()
                {
                    try { Release(); }
                    catch (...)
                    {
                    }
                    CancelPause noCancel;
                }""", [(5, SWALLOWS)]),
            ("in the function that makes a lambda, not in the lambda", """
                void Doc::Later()
                {
                    CancelPause noCancel;
                    m_fn = [this]() {
                        try { Release(); }
                        catch (...)
                        {
                        }
                    };
                }""", [(7, SWALLOWS)]),
            ("around a loop", """
                void Map::Clear()
                {
                    CancelPause noCancel;
                    for (auto it = m.begin(); it != m.end(); ++it)
                    {
                        try { delete it->second; }
                        catch (...)
                        {
                        }
                    }
                }""", []),
            ("a temporary holds nothing", """
                void Doc::Clear()
                {
                    CancelPause();
                    try { Release(); }
                    catch (...)
                    {
                    }
                }""", [(6, SWALLOWS)]),
        ]
        for what, code, expected in rows:
            with self.subTest(what):
                self.assertEqual(expected, faults(code))

    def test_comments_and_literals_neither_make_nor_hide_a_clause(self):
        code = r'''
            // catch (...) { swallowed in a comment }
            void f()
            {
                const char* sz = "catch (...) { } }";
                const char c = '}';
                const char* szRaw = R"x(catch (...) { )x";
                try { g(sz, c, szRaw, 1'000); }
                /* catch (...) { } */
                catch (...)
                {
                    Log("}");
                }
            }'''
        self.assertEqual([(10, SWALLOWS)], faults(code))


class CommandTest(unittest.TestCase):
    def run_check(self, files, listed=None, options=(), read_back=None):
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                path = os.path.join(root, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(textwrap.dedent(text))
            out = io.StringIO()
            saved = dict(catch_alls.OUT_OF_REACH)
            try:
                if listed is not None:
                    catch_alls.OUT_OF_REACH.clear()
                    catch_alls.OUT_OF_REACH.update(listed)
                with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
                    code = catch_alls.main(["--root", root, *options, os.path.join(root, "Source")])
            finally:
                catch_alls.OUT_OF_REACH.clear()
                catch_alls.OUT_OF_REACH.update(saved)
            if read_back is not None:
                with open(os.path.join(root, read_back)) as f:
                    return code, out.getvalue(), f.read()
            return code, out.getvalue()

    SWALLOWING = "void f() { try { g(); } catch (...) {} }\n"

    def test_a_clause_at_fault_fails_the_check_and_is_named(self):
        code, out = self.run_check({"Source/Lib/A.cpp": self.SWALLOWING, "Source/Lib/B.h": "int b;\n"})
        self.assertEqual(1, code)
        self.assertIn("Source/Lib/A.cpp:1: catch (...) swallows a cancel", out)

    def test_tests_are_not_checked(self):
        code, out = self.run_check({"Source/Lib/Tests/ATest.cpp": self.SWALLOWING})
        self.assertEqual((0, ""), (code, out))

    def test_a_listed_function_passes_and_a_listing_without_its_function_fails(self):
        listed = {("Source/Lib/A.cpp", "f"): "reaches no cancellation point"}
        self.assertEqual((0, ""), self.run_check({"Source/Lib/A.cpp": self.SWALLOWING}, listed))
        code, out = self.run_check({"Source/Lib/A.cpp": "void g() {}\n"}, listed)
        self.assertEqual(1, code)
        self.assertIn("Source/Lib/A.cpp: f: listed as out of reach of a cancel, but no such function is defined", out)

    PAUSED = """\
        #include "Doc.h"

        #include "CancelPause.h"
        #include "ThreadCancel.h"

        Doc::~Doc()
        {
            CancelPause noCancel;
            try
            {
                Release();
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
        """

    def test_the_passes_no_cancel_reaches_are_listed_and_taken_out(self):
        code, out = self.run_check({"Source/Lib/Doc.cpp": self.PAUSED}, options=["--needless"])
        self.assertEqual((0, "Source/Lib/Doc.cpp:15: a pass the clause does not need\n"), (code, out))
        code, out, text = self.run_check({"Source/Lib/Doc.cpp": self.PAUSED}, options=["--drop-needless"],
                                         read_back="Source/Lib/Doc.cpp")
        self.assertEqual(0, code)
        expected = textwrap.dedent(self.PAUSED).replace('#include "ThreadCancel.h"\n', "")
        self.assertEqual(expected.replace("        ThreadCancel::PassOn();\n", ""), text)

    def test_the_include_stays_while_the_file_still_passes_a_cancel_elsewhere(self):
        text = self.PAUSED + "void f() { try { g(); } catch (...) { ThreadCancel::PassOn(); } }\n"
        code, out, after = self.run_check({"Source/Lib/Doc.cpp": text}, options=["--drop-needless"],
                                          read_back="Source/Lib/Doc.cpp")
        self.assertEqual(0, code)
        self.assertIn('#include "ThreadCancel.h"', after)
        self.assertEqual(1, after.count("ThreadCancel::PassOn();"))

    def test_a_swallowing_clause_gets_a_pass_first_and_its_include(self):
        swallowing = """\
            #include "Doc.h"

            #include "CancelPause.h"
            #include "XMLDataWrapper.h"

            void Doc::Fill()
            {
                try
                {
                    Read();
                }
                catch (...)
                {
                    Log("failed");
                }
            }

            Doc::~Doc()
            {
                try
                {
                    Release();
                }
                catch (...)
                {
                }
            }
            """
        code, out, text = self.run_check({"Source/Lib/Doc.cpp": swallowing}, options=["--pass-first"],
                                          read_back="Source/Lib/Doc.cpp")
        self.assertEqual(1, code)
        expected = textwrap.dedent(swallowing)
        expected = expected.replace('#include "XMLDataWrapper.h"', '#include "ThreadCancel.h"\n#include "XMLDataWrapper.h"')
        expected = expected.replace('    {\n        Log("failed");', '    {\n        ThreadCancel::PassOn();\n        Log("failed");')
        self.assertEqual(expected, text)
        # Once mended, only the destructor's clause is left, to be held off by hand.
        code, out = self.run_check({"Source/Lib/Doc.cpp": text})
        self.assertEqual(1, code)
        self.assertEqual(["Source/Lib/Doc.cpp:26: catch (...) in a destructor"],
                         [line.split(": a cancel")[0] for line in out.splitlines()])


if __name__ == "__main__":
    unittest.main()
