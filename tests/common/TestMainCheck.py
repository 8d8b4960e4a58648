#!/usr/bin/env python3
"""The test main on a probe program: every run is shuffled with a seed it prints, a given seed repeats
an order exactly, the test run's seed reaches every program and shard, shards run each test once
whatever their seeds, and a suite that leaves a Qt application behind fails the program.

    TestMainCheck.py --probe <TestMainProbe> --cmake <cmake> [unittest arguments]
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

PROBE = None
CMAKE = "cmake"
SEED_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "TestSeed.cmake")
ORDERED = "-ProbeLeak.*"
SEED_LINE = re.compile(r"^Test order: shuffled with seed (\d+); to repeat it: (.*)$", re.M)


def run(*arguments, **environment):
    """The probe's exit status, its output and the tests it ran, in their order."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("GTEST_", "KESTRANE_TEST_SEED"))}
    env.update(environment)
    result = subprocess.run([PROBE, *arguments], capture_output=True, text=True, env=env, timeout=120)
    ran = re.findall(r"^\[ RUN      \] (\S+)$", result.stdout, re.M)
    return result.returncode, result.stdout + result.stderr, ran


def declared():
    listing = subprocess.run([PROBE, "--gtest_list_tests", "--gtest_filter=" + ORDERED], capture_output=True,
                             text=True, check=True).stdout
    tests, suite = [], None
    for line in listing.splitlines():
        if not line.startswith(" "):
            suite = line.strip()
        else:
            tests.append(suite + line.split("#")[0].strip())
    return tests


class TestMain(unittest.TestCase):
    def seed_of(self, output):
        found = SEED_LINE.search(output)
        self.assertIsNotNone(found, output)
        return int(found.group(1)), found.group(2)

    def test_a_run_is_shuffled_and_its_printed_command_repeats_the_order(self):
        status, output, ran = run("--gtest_filter=" + ORDERED)
        self.assertEqual(status, 0, output)
        seed, command = self.seed_of(output)
        self.assertEqual(sorted(ran), sorted(declared()))
        self.assertIn("--gtest_random_seed=%d" % seed, command)
        self.assertIn("'--gtest_filter=%s'" % ORDERED, command)
        again = run("--gtest_shuffle", "--gtest_random_seed=%d" % seed, "--gtest_filter=" + ORDERED)
        self.assertEqual(again[2], ran)

    def test_seeds_give_orders_of_their_own_and_each_repeats(self):
        orders = {}
        for seed in (1, 2, 3, 4, 5):
            first = run("--gtest_random_seed=%d" % seed, "--gtest_filter=" + ORDERED)[2]
            second = run("--gtest_random_seed=%d" % seed, "--gtest_filter=" + ORDERED)[2]
            self.assertEqual(first, second, "seed %d" % seed)
            orders[seed] = tuple(first)
        self.assertGreater(len(set(orders.values())), 1)
        self.assertTrue(any(list(order) != declared() for order in orders.values()))

    def test_the_seed_is_the_given_one_else_the_runs_else_the_clocks(self):
        with tempfile.TemporaryDirectory() as folder:
            seed_file = os.path.join(folder, "test-seed")
            with open(seed_file, "w") as out:
                out.write("4321\n")
            cases = [
                ("the test run's", [], {"KESTRANE_TEST_SEED_FILE": seed_file}, 4321),
                ("given on the command line", ["--gtest_random_seed=77"], {"KESTRANE_TEST_SEED_FILE": seed_file},
                 77),
                ("given in the environment", [], {"KESTRANE_TEST_SEED_FILE": seed_file, "GTEST_RANDOM_SEED": "78"},
                 78),
            ]
            for name, arguments, environment, expected in cases:
                with self.subTest(name):
                    status, output, _ = run("--gtest_filter=" + ORDERED, *arguments, **environment)
                    self.assertEqual(status, 0, output)
                    self.assertEqual(self.seed_of(output)[0], expected)
            for content in ("", "0", "100000", "seed"):
                with self.subTest("a seed file holding %r" % content):
                    with open(seed_file, "w") as out:
                        out.write(content)
                    status, output, _ = run("--gtest_filter=" + ORDERED, KESTRANE_TEST_SEED_FILE=seed_file)
                    self.assertEqual(status, 0, output)
                    self.assertTrue(1 <= self.seed_of(output)[0] <= 99999)

    def test_the_run_writes_a_seed_that_gtest_takes(self):
        with tempfile.TemporaryDirectory() as folder:
            seed_file = os.path.join(folder, "test-seed")
            for _ in range(3):
                subprocess.run([CMAKE, "-DSEED_FILE=" + seed_file, "-P", SEED_SCRIPT], capture_output=True,
                               check=True)
                with open(seed_file) as written:
                    seed = written.read()
                self.assertRegex(seed, r"^[1-9][0-9]{4}\n$")
                status, output, _ = run("--gtest_filter=" + ORDERED, KESTRANE_TEST_SEED_FILE=seed_file)
                self.assertEqual(self.seed_of(output)[0], int(seed))

    def test_shards_with_different_seeds_run_each_test_once(self):
        ran = []
        for index, seed in enumerate((11, 222, 3333)):
            status, output, tests = run("--gtest_random_seed=%d" % seed, "--gtest_filter=" + ORDERED,
                                        GTEST_TOTAL_SHARDS="3", GTEST_SHARD_INDEX=str(index))
            self.assertEqual(status, 0, output)
            self.assertIn("GTEST_TOTAL_SHARDS=3 GTEST_SHARD_INDEX=%d " % index, self.seed_of(output)[1])
            ran += tests
        self.assertEqual(sorted(ran), sorted(declared()))

    def test_shuffling_turned_off_keeps_the_declared_order(self):
        for arguments, environment in ((["--gtest_shuffle=0"], {}), ([], {"GTEST_SHUFFLE": "0"})):
            with self.subTest(arguments=arguments, environment=environment):
                status, output, ran = run("--gtest_filter=" + ORDERED, *arguments, **environment)
                self.assertEqual(status, 0, output)
                self.assertIsNone(SEED_LINE.search(output))
                self.assertEqual(ran, declared())

    def test_a_suite_that_leaves_a_qt_application_fails_the_program(self):
        status, output, ran = run("--gtest_filter=ProbeLeak.*")
        self.assertEqual(ran, ["ProbeLeak.LeavesACoreApplication"])
        self.assertEqual(status, 1, output)
        self.assertIn("the test suite ProbeLeak left a Qt application (QCoreApplication) alive after it", output)


if __name__ == "__main__":
    while len(sys.argv) > 2 and sys.argv[1] in ("--probe", "--cmake"):
        if sys.argv[1] == "--probe":
            PROBE = sys.argv[2]
        else:
            CMAKE = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
