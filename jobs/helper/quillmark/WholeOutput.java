// Runs a program's main and fails when its standard output was not written whole:
//
//   quillmark.WholeOutput CLASS [ARGUMENTS]
//
// Java's standard output only notes a failed write, such as on a full disk, so a program whose
// result was cut short still ends with 0. cmd, unlike the POSIX shell, cannot learn the status of
// a writer that the output goes through; this gives it that status in the program's own.
//
// Exit status: the program's when its output was written whole, else 1.
package quillmark;

import java.lang.reflect.InvocationTargetException;
import java.util.Arrays;

public final class WholeOutput {
  private WholeOutput() {}

  public static void main(String[] args) throws Throwable {
    if (args.length < 1) {
      System.err.println("usage: quillmark.WholeOutput CLASS [ARGUMENTS]");
      System.exit(1);
    }
    // Asked as Java ends, whether the program returns or ends it with System.exit.
    Runtime.getRuntime().addShutdownHook(new Thread(WholeOutput::failIfCut));
    try {
      Class.forName(args[0])
          .getMethod("main", String[].class)
          .invoke(null, (Object) Arrays.copyOfRange(args, 1, args.length));
    } catch (InvocationTargetException e) {
      // Shown, and ended with, as without this in between.
      throw e.getCause();
    }
  }

  private static void failIfCut() {
    if (!System.out.checkError())
      return;
    System.err.println("Could not write the whole result.");
    System.err.flush();
    Runtime.getRuntime().halt(1);
  }
}
