"""The window in Russian, Persian and Simplified Chinese, for the black-box suite.

Russian is started as the system's language (LANGUAGE, LANG), the others with --language=CODE;
each is walked through the screens a person sees most: the sign-in card, the signed-in card, the
open region list, the users page and a dialog, each kept as a screenshot "<language>-<screen>.png". On each screen every name AT-SPI shows is
checked against Tamrel's English source texts (from translations/*.ts): none may be shown
untranslated. In Persian the window is mirrored: the window bar's Settings button is on the left,
the brand on the right. Last, the language is changed in Settings and the window speaks English
at once, without a restart.
"""

import re
import subprocess
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pyatspi

TRANSLATIONS = Path(__file__).resolve().parents[2] / "translations"
LANGUAGES = ["ru", "fa", "zh_CN"]
PLACEHOLDER = re.compile(r"%L?(\d+|n)")
# Names, not words: the same in every language.
NAMES = {"Tamrel", "Xray", "REALITY"}


class Catalog:
    """One language's translations, read from its .ts file."""

    def __init__(self, language):
        self.language = language
        self.translations = {}
        # English texts a person must not see in this language, as patterns (a placeholder
        # stands for any text).
        self.english = []
        root = ElementTree.parse(TRANSLATIONS / f"tamrel_{language}.ts").getroot()
        for context in root.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                source = message.findtext("source") or ""
                translation = message.find("translation")
                forms = [form.text or "" for form in translation.iter("numerusform")]
                text = forms[0] if forms else (translation.text or "")
                self.translations[(name, source)] = text
                if text != source and source not in NAMES and len(source) > 1:
                    pattern = PLACEHOLDER.sub("\x00", source)
                    pattern = re.escape(pattern).replace("\x00", ".+")
                    self.english.append((source, re.compile(pattern, re.DOTALL)))

    def __call__(self, context, source):
        return self.translations[(context, source)]

    def english_in(self, names):
        """The names that are one of Tamrel's English texts, with the text each is."""
        found = []
        for shown in names:
            for source, pattern in self.english:
                if pattern.fullmatch(shown):
                    found.append((shown, source))
                    break
        return found


def shown_names(window):
    names = set()
    for node in window.nodes():
        for text in (node.name, node.description):
            if text:
                names.add(text)
    return names


def middle_x(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2


class LanguageSteps:
    """Run by the suite (blackbox_test.Suite) once its other steps are done, signed out."""

    def __init__(self, suite, admin, listed_user, failure):
        self.suite = suite
        self.admin = admin
        self.listed_user = listed_user
        self.failure = failure

    def check_translated(self, catalog, screen):
        english = catalog.english_in(shown_names(self.suite.window))
        if english:
            listed = "; ".join(f"{shown!r} (\"{source}\")" for shown, source in english[:8])
            raise self.failure(f"{catalog.language}, {screen}: English shown: {listed}")

    def check_direction(self, catalog):
        window = self.suite.window
        frame = window.find("Tamrel", "filler")
        settings = window.wait(catalog("tamrel::ui::WindowChromeBar", "Settings"), "push button")
        left_half = middle_x(settings) < middle_x(frame)
        if left_half != (catalog.language == "fa"):
            raise self.failure(
                f"{catalog.language}: the Settings button is on the "
                f"{'left' if left_half else 'right'}; the window is "
                f"{'not ' if catalog.language == 'fa' else ''}mirrored")

    def shoot(self, catalog, screen):
        self.check_translated(catalog, screen)
        self.suite.screen.shoot(f"{catalog.language}-{screen}")

    def walk(self, language, from_system):
        """from_system: Russian only, as the system's language."""
        suite = self.suite
        catalog = Catalog(language)
        suite.close_tamrel()
        if from_system:
            # Nothing chosen in Settings: the system's language, as the desktop sets it.
            suite.start_tamrel(f"tamrel-{language}",
                               extra_env={"LANGUAGE": language, "LANG": "ru_RU.UTF-8"})
        else:
            suite.start_tamrel(f"tamrel-{language}", extra_arguments=[f"--language={language}"])
        window = suite.window
        sign_in = catalog("tamrel::ui::SignedOutCard", "Sign in")
        window.wait(sign_in, "push button")
        self.check_direction(catalog)
        self.shoot(catalog, "sign-in")

        email, password = self.admin
        window.fill(catalog("tamrel::ui::SignedOutCard", "Email address"), email)
        window.fill(catalog("tamrel::ui::SignedOutCard", "Password"), password)
        window.press(sign_in)
        manage = catalog("tamrel::ui::SignedInCard", "Manage users")
        window.wait(manage, "push button")
        self.shoot(catalog, "signed-in")

        selector = window.wait(catalog("RegionSelector", "Server region"))
        # The list is a popup AT-SPI does not list: it is seen on the screen, under the selector.
        extents = selector.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        under = (extents.x, extents.y + extents.height, extents.x + extents.width,
                 extents.y + extents.height + 100)
        before = suite.screen.grab().crop(under)
        for _ in range(10):
            window.click(selector)
            time.sleep(1.0)
            if suite.screen.grab().crop(under).tobytes() != before.tobytes():
                break
        else:
            raise self.failure(f"{language}: the region list did not open")
        self.shoot(catalog, "region-list")
        suite.screen.xdotool("key", "Escape")
        time.sleep(0.5)

        window.press(manage)
        window.wait(self.listed_user, "filler")
        self.shoot(catalog, "users")
        window.press(catalog("tamrel::ui::AdminUsersCard", "Create user"))
        window.wait(catalog("tamrel::ui::CreateUserDialog", "Create"), "push button")
        self.shoot(catalog, "dialog")
        suite.screen.xdotool("key", "Escape")
        window.wait_gone(catalog("tamrel::ui::CreateUserDialog", "Create"), "push button")
        window.press(catalog("tamrel::ui::AdminUsersPage", "Close"))
        window.press(catalog("tamrel::ui::SignedInCard", "Sign out"))
        window.wait(sign_in, "push button")
        return catalog

    def switch_in_settings(self, catalog):
        """From the last language to English in Settings, without a restart."""
        window = self.suite.window
        window.press(catalog("tamrel::ui::WindowChromeBar", "Settings"), "push button")
        field = window.wait(catalog("tamrel::ui::LanguageRow", "Language"))
        # The menu is a popup AT-SPI does not list: chosen with the keys, from the language in
        # use (the last entry) up to English.
        window.click(field)
        time.sleep(0.5)
        self.suite.screen.xdotool("key", "Up", "Up", "Up", "Return")
        window.wait("Language")
        window.wait("Sign in", "push button")
        self.suite.screen.shoot("language-changed-in-settings")
        window.press("Close")
        window.wait_gone("Language")
        translated = {text for (_, source), text in catalog.translations.items()
                      if text and text != source}
        leftover = sorted(shown_names(window) & translated)
        if leftover:
            raise self.failure(f"after the change to English still shown: {leftover[:8]}")

    def check_fonts(self):
        """A language without a font for its script would show boxes in place of letters."""
        for language, package in [("fa", "fonts-noto-core"), ("zh-cn", "fonts-noto-cjk")]:
            found = subprocess.run(["fc-list", f":lang={language}", "family"], check=False,
                                   capture_output=True, text=True).stdout.strip()
            if not found:
                raise self.failure(f"no font covers {language}; install {package}")

    def run(self):
        self.check_fonts()
        catalog = None
        for index, language in enumerate(LANGUAGES):
            print(f"  language {language}", flush=True)
            catalog = self.walk(language, from_system=index == 0)
        self.switch_in_settings(catalog)
