/* The ARMv4T build's program layout: a static Linux executable. Code and
   read-only data from 0x10200 (a Linux kernel maps nothing lower than
   0x10000 by default; the headers come first), then the writable data on a
   page of its own. The one thread's
   thread-local block is the .tdata/.tbss image itself, in place; the
   start-up code points the thread pointer at it (linux_tls_start). */
ENTRY(_start)

SECTIONS
{
  /* Room for the ELF header and up to 14 program headers, whatever their
     number, so that the code lies at the same place in every program. */
  . = 0x10000 + 0x200;

  .text : {
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text.hot .text.hot.*)
    *(.text .text.* .gnu.linkonce.t.*)
  }
  .rodata : { *(.rodata .rodata.* .gnu.linkonce.r.*) }
  .ARM.extab : { *(.ARM.extab .ARM.extab.* .gnu.linkonce.armextab.*) }
  .ARM.exidx : {
    PROVIDE_HIDDEN(__exidx_start = .);
    *(.ARM.exidx .ARM.exidx.* .gnu.linkonce.armexidx.*)
    PROVIDE_HIDDEN(__exidx_end = .);
  }
  .gcc_except_table : { *(.gcc_except_table .gcc_except_table.*) }
  .eh_frame : { KEEP(*(.eh_frame)) }

  /* The same offset within a page in memory as in the file. */
  . = ALIGN(CONSTANT(MAXPAGESIZE)) + (. & (CONSTANT(MAXPAGESIZE) - 1));

  .tdata : {
    PROVIDE_HIDDEN(linux_tls_start = .);
    *(.tdata .tdata.* .gnu.linkonce.td.*)
  }
  .tbss : { *(.tbss .tbss.* .gnu.linkonce.tb.*) *(.tcommon) }
  /* The linker lays later sections over .tbss; its zeros need room. */
  . = ADDR(.tbss) + SIZEOF(.tbss);
  PROVIDE_HIDDEN(linux_tls_align = MAX(ALIGNOF(.tdata), ALIGNOF(.tbss)));

  .preinit_array : {
    PROVIDE_HIDDEN(__preinit_array_start = .);
    KEEP(*(.preinit_array))
    PROVIDE_HIDDEN(__preinit_array_end = .);
  }
  .init_array : {
    PROVIDE_HIDDEN(__init_array_start = .);
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    PROVIDE_HIDDEN(__init_array_end = .);
  }
  .fini_array : {
    PROVIDE_HIDDEN(__fini_array_start = .);
    KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*) SORT_BY_INIT_PRIORITY(.dtors.*)))
    KEEP(*(.fini_array .dtors))
    PROVIDE_HIDDEN(__fini_array_end = .);
  }
  .data : {
    *(.data .data.* .gnu.linkonce.d.*)
    *(.got.plt) *(.got)
  }
  .bss : {
    __bss_start = .;
    *(.bss .bss.* .gnu.linkonce.b.*)
    *(COMMON)
    . = ALIGN(8);
  }
  _end = .;
  PROVIDE(end = .);

  /* Code and data that must move none of the program's own: a test double
     of the devices, whose object's sections are renamed .late.* (see
     tests/platform/handheld), lies after everything else (in a segment of
     its own). The kernel starts the heap on the page after it. */
  .late : { *(.late.*) }

  .comment 0 : { *(.comment) }
  .ARM.attributes 0 : { KEEP(*(.ARM.attributes)) KEEP(*(.gnu.attributes)) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_info 0 : { *(.debug_info .gnu.linkonce.wi.*) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line .debug_line.* .debug_line_end) }
  .debug_frame 0 : { *(.debug_frame) }
  .debug_str 0 : { *(.debug_str) }
  .debug_loc 0 : { *(.debug_loc) }
  .debug_ranges 0 : { *(.debug_ranges) }
  .debug_line_str 0 : { *(.debug_line_str) }
  .debug_loclists 0 : { *(.debug_loclists) }
  .debug_rnglists 0 : { *(.debug_rnglists) }
  /DISCARD/ : { *(.note.GNU-stack) *(.gnu_debuglink) *(.gnu.lto_*) }
}
